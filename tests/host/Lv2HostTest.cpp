#include "DesktopCheck.h"
#include "PluginHostFixture.h"
#include "ScreenInput.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <set>
#include <string>
#include <vector>

namespace Lv2HostTest
{
const juce::String lv2Uri = "https://orvane.audio/plugins/dovrel-vx";

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (juce::String& error)
{
    // JUCE's LV2 hosting knows only the bundles found on its search path.
    juce::LV2PluginFormat format;
    const auto bundleFolder = juce::File (DOVREL_LV2_BUNDLE).getParentDirectory();
    format.searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFullPathName()), true, false);
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, lv2Uri);
    if (types.size() != 1)
    {
        error = "the LV2 is not found by its URI";
        return nullptr;
    }
    return format.createInstanceFromDescription (*types[0], 48000.0, 256, error);
}

struct Comparison
{
    int firstDifferentBlock = -1;
    double signalRms = 0.0, differenceDb = -300.0;
    int lv2Latency = -1, vst3Latency = -1;
};

/** Both formats of the same code, prepared, then set alike by `setUp`, then fed alike:
    their outputs and latencies. The settings come after prepareToPlay, as a host's user
    makes them: JUCE's LV2 hosting re-creates the instance there from a state saved
    before it has written its parameters' values to their ports, and then reads its
    parameters back from those ports, so a value set before it never reaches the plug-in. */
template <typename SetUp>
Comparison compare (juce::AudioPluginInstance& lv2, juce::AudioPluginInstance& vst3, SetUp&& setUp)
{
    Comparison result;
    lv2.prepareToPlay (48000.0, 256);
    vst3.prepareToPlay (48000.0, 256);
    setUp (lv2);
    setUp (vst3);
    // A VST3 host's changes reach a playing plug-in on its audio thread, where the VST3
    // cannot make linear phase: its message thread makes it moments later, as it runs
    // in a DAW before the transport starts.
    HostedPlugin::pumpMessages (250);

    juce::MidiBuffer midi;
    double squares = 0.0, differenceSquares = 0.0;
    constexpr int blocks = 40;
    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> lv2Buffer (2, 256);
        for (int n = 0; n < 256; ++n)
            for (int c = 0; c < 2; ++c)
                lv2Buffer.setSample (c, n, 0.25f * std::sin (0.05f * (float) (block * 256 + n) * (float) (c + 1)));
        juce::AudioBuffer<float> vst3Buffer (lv2Buffer);

        lv2.processBlock (lv2Buffer, midi);
        vst3.processBlock (vst3Buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
            {
                const auto a = lv2Buffer.getSample (c, n), b = vst3Buffer.getSample (c, n);
                EXPECT_TRUE (std::isfinite (a));
                const auto difference = a - b;
                if (std::abs (difference) > 1.0e-6f && result.firstDifferentBlock < 0)
                    result.firstDifferentBlock = block;
                squares += (double) a * a;
                differenceSquares += (double) difference * difference;
            }
    }
    result.signalRms = std::sqrt (squares / (blocks * 256.0 * 2.0));
    if (differenceSquares > 0.0 && squares > 0.0)
        result.differenceDb = 10.0 * std::log10 (differenceSquares / squares);

    // The LV2 reports its latency on a port it writes as it runs; the VST3 through the
    // message thread.
    HostedPlugin::pumpMessages();
    for (auto* each : {&lv2, &vst3})
    {
        juce::AudioBuffer<float> silence (2, 256);
        silence.clear();
        each->processBlock (silence, midi);
    }
    result.lv2Latency = lv2.getLatencySamples();
    result.vst3Latency = vst3.getLatencySamples();

    lv2.releaseResources();
    vst3.releaseResources();
    return result;
}

TEST (Lv2Host, FindsTheParametersAsControlPorts)
{
    juce::LV2PluginFormat format;
    const auto bundleFolder = juce::File (DOVREL_LV2_BUNDLE).getParentDirectory();
    const auto found =
        format.searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFullPathName()), true, false);
    ASSERT_TRUE (found.contains (lv2Uri)) << found.joinIntoString (", ");

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, lv2Uri);
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "Dovrel VX");
    EXPECT_EQ (types[0]->manufacturerName, "Orvane");

    juce::String error;
    auto plugin = loadLv2 (error);
    ASSERT_NE (plugin, nullptr) << error;

    // The plug-in's 39 parameters plus the host's bypass (the enabled port).
    juce::StringArray names;
    for (auto* p : plugin->getParameters())
        names.add (p->getName (100));
    EXPECT_EQ (names.size(), 40) << names.joinIntoString (", ");
    for (const auto* name : {"Threshold Bottom Low", "Crossover High", "Oversample Mode", "Bypass All"})
        EXPECT_TRUE (names.contains (name)) << name;

    // Each with its default in its own units, and the choices by their names.
    auto* depth = HostedPlugin::find (*plugin, "Depth");
    ASSERT_NE (depth, nullptr);
    EXPECT_FLOAT_EQ (depth->getDefaultValue(), 1.0f);
    auto* oversampling = HostedPlugin::find (*plugin, "Oversample Mode");
    ASSERT_NE (oversampling, nullptr);
    EXPECT_EQ (oversampling->getNumSteps(), 3);
    EXPECT_EQ (oversampling->getText (1.0f, 100), "8x");
    EXPECT_TRUE (HostedPlugin::find (*plugin, "Linear Phase")->isBoolean());
}

// The same settings in both formats give the same audio and the same latency, in every
// oversampling mode with either kind of crossover.
TEST (Lv2Host, SoundsAndDelaysAsTheVst3InEveryMode)
{
    struct Mode
    {
        const char* name;
        float oversampling, linearPhase;
    };
    const Mode modes[] = {{"1x IIR", 0.0f, 0.0f},          {"2x IIR", 0.5f, 0.0f},
                          {"8x IIR", 1.0f, 0.0f},          {"1x linear phase", 0.0f, 1.0f},
                          {"2x linear phase", 0.5f, 1.0f}, {"8x linear phase", 1.0f, 1.0f}};

    // Settings that put every stage to work (the default noise stays off, so no random
    // numbers are involved).
    const std::pair<const char*, float> settings[] = {
        {"Pre Distortion Amount", 0.5f}, {"Pre Distortion Drive", 0.3f}, {"Gain Mid", 0.7f}, {"Speed", 0.4f},
        {"Threshold Top High", 0.3f},
    };

    for (const auto& mode : modes)
    {
        SCOPED_TRACE (mode.name);
        juce::String error;
        auto lv2 = loadLv2 (error);
        ASSERT_NE (lv2, nullptr) << error;
        auto vst3 = HostedPlugin::loadVst3 (48000.0, 256);
        ASSERT_NE (vst3, nullptr);

        for (auto* each : {lv2.get(), vst3.get()})
            for (const auto* name : {"Oversample Mode", "Linear Phase"})
                ASSERT_NE (HostedPlugin::find (*each, name), nullptr) << name;
        for (const auto& [name, value] : settings)
            for (auto* each : {lv2.get(), vst3.get()})
                ASSERT_NE (HostedPlugin::find (*each, name), nullptr) << name;

        const auto result =
            compare (*lv2, *vst3,
                     [&] (juce::AudioPluginInstance& each)
                     {
                         for (const auto& [name, value] : settings)
                             HostedPlugin::find (each, name)->setValueNotifyingHost (value);
                         HostedPlugin::find (each, "Oversample Mode")->setValueNotifyingHost (mode.oversampling);
                         HostedPlugin::find (each, "Linear Phase")->setValueNotifyingHost (mode.linearPhase);
                     });
        EXPECT_GT (result.signalRms, 0.01) << "audio, not silence";
        EXPECT_EQ (result.firstDifferentBlock, -1) << "the outputs part in block " << result.firstDifferentBlock << ", "
                                                   << result.differenceDb << " dB of difference in all";
        EXPECT_EQ (result.lv2Latency, result.vst3Latency);
        if (mode.oversampling > 0.0f || mode.linearPhase > 0.0f)
        {
            EXPECT_GT (result.vst3Latency, 0);
        }
    }
}

// The editor a DAW opens for the LV2: ours (no generic one), in the host's window, at
// its default size, and closed again.
TEST (Lv2Host, OpensOurEditorInTheHostsWindow)
{
    const auto problem = desktopProblem();
    ASSERT_TRUE (problem.empty()) << problem;

    juce::String error;
    auto plugin = loadLv2 (error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (48000.0, 256);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    for (int i = 0; i < 100 && editor->getWidth() != 600; ++i)
        HostedPlugin::pumpMessages (20);
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 361);

    editor.reset();
    HostedPlugin::pumpMessages();
    plugin->releaseResources();
}

// Places in our editor at its default size (600 × 361), from its layout
// (source/editor/EditorLayout.cpp): the oversampling switch's "8x" button, and the
// depth dial, a rotary slider that a drag of 250 px moves across its whole range.
const juce::Point<int> eightTimesButton{351, 332}, depthDial{362, 272};
const juce::Rectangle<int> oversamplingSwitch{257, 323, 113, 19}, depthDialArea{328, 244, 68, 67};
constexpr float dialPixelsForFullRange = 250.0f;
// On a loaded machine the editor may take a drag's path a step (5 px) short; a drag
// from anywhere else than the expected value still lands far outside this.
constexpr float dragTolerance = 0.05f;

/** The LV2 with our editor open in the host's window, as a DAW shows it. The host runs
    the plug-in as it waits: its LV2 hosting hands the UI's port writes to the plug-in
    (and to its own parameters) only in the plug-in's processing, and the values the
    host sets reach the plug-in, and from it the editor, in the same way. */
struct OpenEditor
{
    OpenEditor()
    {
        if (problem = screen.problem(); !problem.empty())
            return;
        juce::String error;
        plugin = loadLv2 (error);
        if (plugin == nullptr)
        {
            problem = error.toStdString();
            return;
        }
        plugin->prepareToPlay (48000.0, 256);
        editor.reset (plugin->createEditorIfNeeded());
        if (editor == nullptr)
        {
            problem = "the LV2 opens no editor";
            return;
        }
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        // Shown once the UI's own window has painted our editor: the dial then has
        // more than one colour. JUCE 7.0.5's LV2 hosting at times keeps its inner
        // embedding window at 1 × 1 pixel, the size it had before the UI asked for
        // its own, so that the UI is cut away; its next resize sets it right, as a
        // user's resize of the window would.
        const auto shown = [this] { return colours (depthDialArea) > 1; };
        for (int resizes = 0; !runUntil (shown, 75); ++resizes)
        {
            if (resizes == 3)
            {
                problem = "the editor's window shows no depth dial";
                return;
            }
            editor->setSize (editor->getWidth() + 1, editor->getHeight());
            runFor (5);
            editor->setSize (editor->getWidth() - 1, editor->getHeight());
        }
    }

    ~OpenEditor()
    {
        editor.reset();
        HostedPlugin::pumpMessages();
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    /** Runs the host (processing and its message loop) until `done` holds, 5 s at most. */
    template <typename Condition> bool runUntil (Condition&& done, int turns = 250)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, 256);
        for (int i = 0; i < turns; ++i)
        {
            if (done())
                return true;
            block.clear();
            plugin->processBlock (block, midi);
            HostedPlugin::pumpMessages (20);
        }
        return done();
    }

    juce::Point<int> onScreen (juce::Point<int> inEditor) const { return editor->localPointToGlobal (inEditor); }

    std::vector<std::uint32_t> picture (juce::Rectangle<int> inEditor) const
    {
        const auto area = inEditor + editor->getScreenPosition();
        return screen.grab (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    std::size_t colours (juce::Rectangle<int> inEditor) const
    {
        const auto pixels = picture (inEditor);
        return std::set<std::uint32_t> (pixels.begin(), pixels.end()).size();
    }

    /** The pointer off the editor, so that no control shows itself hovered. */
    void movePointerAway() { screen.moveTo (editor->getScreenX() + 700, editor->getScreenY() + 450); }

    /** A press at one point, the pointer moved in steps to the other with the button
        held, and a release there (a click where both are the same), while the host
        runs as it would under a user's hand. */
    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        const auto pointer = [this] (juce::Point<int> inEditor)
        {
            const auto at = onScreen (inEditor);
            screen.moveTo (at.x, at.y);
            runFor (2);
        };
        pointer (from);
        screen.press();
        runFor (2);
        constexpr int steps = 10;
        for (int i = 1; i <= steps; ++i)
            pointer (from + (to - from) * i / steps);
        screen.release();
        runFor (2);
        movePointerAway();
    }

    void runFor (int turns)
    {
        runUntil ([] { return false; }, turns);
    }

    ScreenInput screen;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::string problem;
};

/** What the host hears of one parameter: its gestures and values, in their order. */
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { events.push_back ('v'); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? '[' : ']'); }
    std::string events;
};

// A control moved in our editor (a click on a switch, a drag on a dial) changes the
// port value JUCE's LV2 hosting sees, inside a touch gesture of the host's.
TEST (Lv2Host, ControlsMovedInOurEditorChangeTheHostsValues)
{
    const auto display = desktopProblem();
    ASSERT_TRUE (display.empty()) << display;
    OpenEditor open;
    ASSERT_TRUE (open.problem.empty()) << open.problem;

    struct Case
    {
        const char* parameter;
        juce::Point<int> from, to;
        float expected, tolerance; // normalised, as the host's parameter reads it
    };
    const Case cases[] = {
        {"Oversample Mode", eightTimesButton, eightTimesButton, 1.0f, 0.01f},
        {"Depth", depthDial, depthDial + juce::Point<int> (0, 50), 1.0f - 50.0f / dialPixelsForFullRange,
         dragTolerance},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        auto* parameter = HostedPlugin::find (*open.plugin, c.parameter);
        ASSERT_NE (parameter, nullptr);
        const auto before = parameter->getValue();
        ASSERT_GT (std::abs (before - c.expected), 0.1f) << "the gesture must change the value";

        GestureLog log;
        parameter->addListener (&log);
        open.movePointerAway();
        open.drag (c.from, c.to);
        const auto arrived = open.runUntil (
            [&] {
                return std::abs (parameter->getValue() - c.expected) <= c.tolerance &&
                       log.events.find (']') != std::string::npos;
            });
        parameter->removeListener (&log);

        EXPECT_TRUE (arrived) << "the host reads " << parameter->getValue() << ", the editor set " << c.expected
                              << "; the host heard " << log.events;
        // The host hears the gesture begin before any value. The end may come before the
        // last value: JUCE's hosting hands gestures on at once and the values only in
        // the plug-in's next processing.
        ASSERT_FALSE (log.events.empty());
        EXPECT_EQ (log.events.front(), '[') << log.events;
        EXPECT_NE (log.events.find ('v'), std::string::npos) << log.events;
    }
}

// A value the host sets shows in our editor: the control's picture changes, and the
// control moves on from there, so that a drag on the depth dial takes it down from the
// host's value, not from the one the editor showed before.
TEST (Lv2Host, ValuesTheHostSetsShowInOurEditor)
{
    const auto display = desktopProblem();
    ASSERT_TRUE (display.empty()) << display;
    OpenEditor open;
    ASSERT_TRUE (open.problem.empty()) << open.problem;
    open.movePointerAway();

    struct Case
    {
        const char* parameter;
        float value; // normalised
        juce::Rectangle<int> control;
    };
    const Case cases[] = {{"Oversample Mode", 1.0f, oversamplingSwitch}, {"Depth", 0.5f, depthDialArea}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        auto* parameter = HostedPlugin::find (*open.plugin, c.parameter);
        ASSERT_NE (parameter, nullptr);
        const auto shown = open.picture (c.control);
        parameter->setValueNotifyingHost (c.value);
        EXPECT_TRUE (open.runUntil ([&] { return open.picture (c.control) != shown; }))
            << "the control looks the same after the host set it";
    }

    auto* depth = HostedPlugin::find (*open.plugin, "Depth");
    open.drag (depthDial, depthDial + juce::Point<int> (0, 50));
    const auto expected = 0.5f - 50.0f / dialPixelsForFullRange;
    EXPECT_TRUE (open.runUntil ([&] { return std::abs (depth->getValue() - expected) <= dragTolerance; }))
        << "the host reads " << depth->getValue() << " after the drag from its 0.5, expected " << expected;
}
} // namespace Lv2HostTest
