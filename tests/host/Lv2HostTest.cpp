#include "DesktopCheck.h"
#include "PluginHostFixture.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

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
} // namespace Lv2HostTest
