#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "DesktopCheck.h"
#include "LockCounter.h"
#include "MouseEvents.h"
#include "editor/PluginEditor.h"
#include "lv2/Lv2PluginInstance.h"
#include "lv2/Lv2PortLayout.h"
#include "plugin/PluginProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern "C" const LV2_Descriptor* lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index);

namespace Lv2ClientTestRig
{
using Dovrel::Lv2PortLayout;
using Dovrel::ParameterIndex;

/** The URID map every LV2 host gives its plug-ins. */
struct UridMap
{
    std::vector<std::string> uris;
    LV2_URID_Map feature{this, map};

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);
        for (std::size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return (LV2_URID) i + 1;
        self.uris.emplace_back (uri);
        return (LV2_URID) self.uris.size();
    }
};

/** What a host keeps of a plug-in's state: its properties by key. */
struct SavedState
{
    struct Property
    {
        std::string data;
        std::uint32_t type = 0;
    };
    std::map<std::uint32_t, Property> properties;

    static LV2_State_Status store (LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                                   std::uint32_t type, std::uint32_t)
    {
        static_cast<SavedState*> (handle)->properties[key] = {std::string (static_cast<const char*> (value), size),
                                                              type};
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieve (LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                                 std::uint32_t* flags)
    {
        auto& self = *static_cast<SavedState*> (handle);
        const auto found = self.properties.find (key);
        if (found == self.properties.end())
            return nullptr;
        *size = found->second.data.size();
        *type = found->second.type;
        *flags = LV2_STATE_IS_POD;
        return found->second.data.data();
    }
};

/** One instance driven through the plug-in's descriptor as an LV2 host drives it: every
    port connected, the controls at their defaults, then run in blocks. */
struct PluginRig
{
    static constexpr int maxBlock = 512;
    static constexpr double rate = 48000.0;

    UridMap urids;
    std::int32_t maxBlockLength = maxBlock;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{LV2_URID__map, &urids.feature};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, nullptr};
    std::vector<const LV2_Feature*> features;

    const LV2_Descriptor* descriptor = lv2_descriptor (0);
    LV2_Handle handle = nullptr;

    std::array<std::vector<float>, 2> in, out;
    float latency = -1.0f, enabled = 1.0f, freeWheeling = 0.0f;
    std::array<float, (std::size_t) Dovrel::numParameters> controls{};

    PluginRig()
    {
        options.push_back ({LV2_OPTIONS_INSTANCE, 0, urids.map (&urids, LV2_BUF_SIZE__maxBlockLength),
                            sizeof (std::int32_t), urids.map (&urids, LV2_ATOM__Int), &maxBlockLength});
        options.push_back ({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        optionsFeature.data = options.data();
        features = {&mapFeature, &optionsFeature, nullptr};

        handle = descriptor->instantiate (descriptor, rate, "", features.data());
        for (auto& each : in)
            each.assign (maxBlock, 0.0f);
        for (auto& each : out)
            each.assign (maxBlock, 0.0f);
        for (const auto& p : Dovrel::parameterTable)
            controls[(std::size_t) p.index] = Lv2PortLayout::rangeOf (p.index).defaultValue;

        connect (Lv2PortLayout::audioIn1, in[0].data());
        connect (Lv2PortLayout::audioIn2, in[1].data());
        connect (Lv2PortLayout::audioOut1, out[0].data());
        connect (Lv2PortLayout::audioOut2, out[1].data());
        connect (Lv2PortLayout::latency, &latency);
        connect (Lv2PortLayout::enabled, &enabled);
        connect (Lv2PortLayout::freeWheeling, &freeWheeling);
        for (const auto& p : Dovrel::parameterTable)
            connect (Lv2PortLayout::portOf (p.index), &controls[(std::size_t) p.index]);
    }

    ~PluginRig()
    {
        if (handle != nullptr)
        {
            descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }
    }

    void connect (std::uint32_t port, void* data) { descriptor->connect_port (handle, port, data); }
    void activate() { descriptor->activate (handle); }
    void run (std::uint32_t n = maxBlock) { descriptor->run (handle, n); }

    float& control (ParameterIndex index) { return controls[(std::size_t) index]; }

    Dovrel::Lv2PluginInstance& instance() { return *static_cast<Dovrel::Lv2PluginInstance*> (handle); }
    Dovrel::DovrelAudioProcessor& processor() { return instance().getProcessor(); }

    /** The value the engine runs with, in the parameter's stored units. */
    float engineValue (ParameterIndex index)
    {
        return processor().apvts.getRawParameterValue (Dovrel::idOf (index))->load();
    }

    const LV2_State_Interface& state()
    {
        return *static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    SavedState save()
    {
        SavedState saved;
        EXPECT_EQ (state().save (handle, SavedState::store, &saved, LV2_STATE_IS_POD, features.data()),
                   LV2_STATE_SUCCESS);
        return saved;
    }

    LV2_State_Status restore (SavedState& saved)
    {
        return state().restore (handle, SavedState::retrieve, &saved, 0, features.data());
    }

    /** A steady tone on both inputs, channel 2 an octave up. */
    void fillInput (int block)
    {
        for (int n = 0; n < maxBlock; ++n)
            for (int c = 0; c < 2; ++c)
                in[(std::size_t) c][(std::size_t) n] =
                    0.25f * std::sin (0.03f * (float) (block * maxBlock + n) * (float) (c + 1));
    }
};

/** Lets the message thread run until a condition holds, for at most five seconds. */
template <typename Condition> bool runMessagesUntil (Condition condition)
{
    for (int i = 0; i < 500 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}
} // namespace Lv2ClientTestRig

using namespace Lv2ClientTestRig;
using Dovrel::idOf;
using Dovrel::Lv2PortLayout;
using Dovrel::ParameterIndex;

// Every port speaks its parameter's own units and comes back to the stored value it
// stands for; the defaults the Turtle file states are the table's defaults.
TEST (Lv2PortLayout, PortValuesMapToTheStoredValuesAndBack)
{
    for (const auto& p : Dovrel::parameterTable)
    {
        SCOPED_TRACE (p.id);
        const auto range = Lv2PortLayout::rangeOf (p.index);
        EXPECT_LT (range.minimum, range.maximum);
        EXPECT_NEAR (Lv2PortLayout::toStored (p.index, range.defaultValue), p.defaultValue, 1.0e-6f);
        EXPECT_NEAR (Lv2PortLayout::toStored (p.index, range.minimum), p.start, 1.0e-6f);
        EXPECT_NEAR (Lv2PortLayout::toStored (p.index, range.maximum), p.end, 1.0e-6f);

        // Out of range: the nearest end; no number: the default.
        EXPECT_EQ (Lv2PortLayout::toStored (p.index, range.maximum + 1000.0f), p.end);
        EXPECT_EQ (Lv2PortLayout::toStored (p.index, -std::numeric_limits<float>::infinity()), p.start);
        EXPECT_EQ (Lv2PortLayout::toStored (p.index, std::numeric_limits<float>::quiet_NaN()), p.defaultValue);
    }

    struct Case
    {
        ParameterIndex index;
        float portValue, stored;
    };
    const Case cases[] = {
        {ParameterIndex::depth, 25.0f, 0.25f},
        {ParameterIndex::thresholdTopMid, -20.0f, 0.75f},
        {ParameterIndex::gainLow, -12.0f, -0.5f},
        {ParameterIndex::in, 16.0f, 0.5f},
        {ParameterIndex::lowBandCutoff, 200.0f, 1.0f / 3.0f},
        {ParameterIndex::preType, 3.0f, 0.5f},
        {ParameterIndex::noise, -65.0f, 0.0f},
        {ParameterIndex::oversampleMode, 1.6f, 2.0f},
        {ParameterIndex::numBands, 1.2f, 1.0f},
        {ParameterIndex::linearPhase, 0.7f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (idOf (c.index));
        EXPECT_NEAR (Lv2PortLayout::toStored (c.index, c.portValue), c.stored, 1.0e-6f);
    }
    EXPECT_NEAR (Lv2PortLayout::toPort (ParameterIndex::lowBandCutoff, 0.69897f), 2500.0f, 0.1f);
}

// A port the host changes sets its parameter in the same cycle, clamped, a NaN as the
// default; the parameter's listeners hear of it on the message thread.
TEST (Lv2Client, APortThatChangesSetsItsParameter)
{
    struct Case
    {
        ParameterIndex index;
        float portValue, expected;
    };
    const Case cases[] = {
        {ParameterIndex::depth, 25.0f, 0.25f},
        {ParameterIndex::thresholdTopMid, -20.0f, 0.75f},
        {ParameterIndex::oversampleMode, 2.0f, 2.0f},
        {ParameterIndex::numBands, 1.0f, 1.0f},
        {ParameterIndex::linearPhase, 1.0f, 1.0f},
        {ParameterIndex::lowBandCutoff, 200.0f, 1.0f / 3.0f},
        {ParameterIndex::out, 100.0f, 1.0f},
        {ParameterIndex::mix, std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };

    PluginRig rig;
    rig.activate();
    rig.run();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (idOf (c.index));
        // NaN is the default: set something else first, so that the NaN changes it back.
        if (std::isnan (c.portValue))
        {
            rig.control (c.index) = 50.0f;
            rig.run();
            ASSERT_NEAR (rig.engineValue (c.index), 0.5f, 1.0e-6f);
        }

        rig.control (c.index) = c.portValue;
        rig.run();
        EXPECT_NEAR (rig.engineValue (c.index), c.expected, 1.0e-6f);

        auto* parameter = rig.processor().apvts.getParameter (idOf (c.index));
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.expected, 1.0e-6f);
    }

    // The latency the port reports is that of the values in place: 2x oversampling and
    // linear-phase crossovers, but one band has no crossover.
    const auto& engine = rig.processor().getEngine();
    EXPECT_EQ ((int) rig.latency, engine.latencyFor (rig.processor().readParameters()));
    EXPECT_EQ ((int) rig.latency, engine.getOversamplerLatency (2));
    rig.control (ParameterIndex::numBands) = 3.0f;
    rig.run();
    EXPECT_GT ((int) rig.latency, engine.getOversamplerLatency (2));

    // The free-wheeling port is offline rendering.
    rig.freeWheeling = 1.0f;
    rig.run();
    EXPECT_TRUE (rig.processor().isNonRealtime());
    rig.freeWheeling = 0.0f;
    rig.run();
    EXPECT_FALSE (rig.processor().isNonRealtime());

    // The host learns of the latency from the message thread as well.
    EXPECT_TRUE (runMessagesUntil ([&] { return rig.processor().getLatencySamples() == (int) rig.latency; }))
        << rig.processor().getLatencySamples() << " reported, " << rig.latency << " on the port";
}

// A session saved before the parameters were ports restores only the plug-in's state:
// the host's defaults in the ports must not undo it. A port's first value that is not
// its default, and any later change, do set the parameter.
TEST (Lv2Client, PortsAtTheirDefaultsLeaveARestoredStateAlone)
{
    SavedState saved;
    {
        PluginRig before;
        before.activate();
        before.control (ParameterIndex::depth) = 25.0f;
        before.control (ParameterIndex::numBands) = 2.0f;
        before.run();
        saved = before.save();
    }
    ASSERT_EQ (saved.properties.size(), 1u);

    PluginRig after;
    ASSERT_EQ (after.restore (saved), LV2_STATE_SUCCESS);
    after.control (ParameterIndex::numBands) = 1.0f;
    after.activate();
    after.run();
    EXPECT_FLOAT_EQ (after.engineValue (ParameterIndex::depth), 0.25f) << "the port's default undid the state";
    EXPECT_FLOAT_EQ (after.engineValue (ParameterIndex::numBands), 1.0f) << "a first value that is not the default";

    after.control (ParameterIndex::depth) = 50.0f;
    after.run();
    EXPECT_FLOAT_EQ (after.engineValue (ParameterIndex::depth), 0.5f);
    after.control (ParameterIndex::depth) = 100.0f;
    after.run();
    EXPECT_FLOAT_EQ (after.engineValue (ParameterIndex::depth), 1.0f) << "back to the default is a change too";

    // A restore while the ports are held still: the state wins until a port moves.
    ASSERT_EQ (after.restore (saved), LV2_STATE_SUCCESS);
    after.run();
    EXPECT_FLOAT_EQ (after.engineValue (ParameterIndex::depth), 0.25f);
}

// The state holds what the ports set (which the processor's own tree does not see) and
// the rest of the processor's state, in the form the LV2 builds before saved it.
TEST (Lv2Client, TheStateHoldsThePortValuesAndThePresetName)
{
    SavedState saved;
    {
        PluginRig before;
        before.activate();
        before.control (ParameterIndex::gainMid) = 6.0f;
        before.run();
        before.instance().getMessageThread().call ([&] { before.processor().presetName = "Drum Smash"; });
        saved = before.save();
    }

    // A processor on its own reads the block as it reads any saved state.
    const auto& text = saved.properties.begin()->second.data;
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (juce::String (text.c_str())));
    Dovrel::DovrelAudioProcessor plain;
    plain.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_NEAR (plain.apvts.getRawParameterValue ("gainMid")->load(), 0.25f, 1.0e-6f);
    EXPECT_EQ (plain.presetName, "Drum Smash");

    // And a state saved by a processor on its own (the earlier LV2 build's form)
    // restores into the LV2.
    plain.apvts.getParameter ("speed")->setValueNotifyingHost (0.3f);
    juce::MemoryBlock earlier;
    plain.getStateInformation (earlier);
    auto& property = saved.properties.begin()->second;
    const auto earlierText = earlier.toBase64Encoding();
    property.data = std::string (earlierText.toRawUTF8(), earlierText.getNumBytesAsUTF8() + 1);

    PluginRig after;
    ASSERT_EQ (after.restore (saved), LV2_STATE_SUCCESS);
    EXPECT_NEAR (after.engineValue (ParameterIndex::speed), 0.3f, 1.0e-6f);
    EXPECT_NEAR (after.engineValue (ParameterIndex::gainMid), 0.25f, 1.0e-6f);
    EXPECT_EQ (after.processor().presetName, "Drum Smash");

    // Something that is no state changes nothing.
    property.data = "no state";
    EXPECT_NE (after.restore (saved), LV2_STATE_SUCCESS);
    EXPECT_NEAR (after.engineValue (ParameterIndex::speed), 0.3f, 1.0e-6f);
}

// The enabled port is the host's bypass: once its fade is over the output is the input,
// delayed by the latency the port reports, in every oversampling mode.
TEST (Lv2Client, TheEnabledPortBypassesWithTheLatencyKept)
{
    for (const auto mode : {0.0f, 1.0f, 2.0f})
    {
        SCOPED_TRACE ("oversampleMode " + std::to_string (mode));
        PluginRig rig;
        rig.control (ParameterIndex::oversampleMode) = mode;
        rig.control (ParameterIndex::depth) = 50.0f;
        rig.enabled = 0.0f;
        rig.activate();

        std::vector<float> input, output;
        for (int block = 0; block < 20; ++block)
        {
            rig.fillInput (block);
            input.insert (input.end(), rig.in[0].begin(), rig.in[0].end());
            rig.run();
            output.insert (output.end(), rig.out[0].begin(), rig.out[0].end());
        }

        const auto latency = (std::size_t) rig.latency;
        EXPECT_EQ (latency, (std::size_t) rig.processor().getEngine().getOversamplerLatency ((int) mode));
        float worst = 0.0f;
        for (std::size_t n = output.size() / 2; n < output.size(); ++n)
            worst = std::max (worst, std::abs (output[n] - input[n - latency]));
        EXPECT_LT (worst, 1.0e-6f);
    }
}

// The audio thread takes every port change, the enabled port's included, without a
// lock, an allocation or a system call. (Free-wheeling is offline rendering, where the
// engine may do its work in place instead of on its worker thread.)
TEST (Lv2Client, RunTakesPortChangesWithoutLockAllocationOrSystemCall)
{
    PluginRig rig;
    rig.activate();

    struct Step
    {
        ParameterIndex index;
        float value;
    };
    const Step steps[] = {
        {ParameterIndex::depth, 30.0f},
        {ParameterIndex::oversampleMode, 1.0f},
        {ParameterIndex::linearPhase, 1.0f},
        {ParameterIndex::oversampleMode, 2.0f},
        {ParameterIndex::numBands, 2.0f},
        {ParameterIndex::lowBandCutoff, 300.0f},
        {ParameterIndex::bypassLow, 1.0f},
        {ParameterIndex::preDist, 60.0f},
        {ParameterIndex::oversampleMode, 0.0f},
        {ParameterIndex::linearPhase, 0.0f},
        {ParameterIndex::in, 6.0f},
        {ParameterIndex::thresholdBottomHigh, -60.0f},
    };

    std::size_t allocations = 0, locks = 0, calls = 0;
    std::thread audio (
        [&]
        {
            for (int block = 0; block < 4; ++block)
            {
                rig.fillInput (block);
                rig.run();
            }

            const ScopedAllocationCounter allocationCounter;
            const ScopedLockCounter lockCounter;
            const ScopedSystemCallCounter callCounter;
            int block = 4;
            for (const auto& step : steps)
            {
                rig.control (step.index) = step.value;
                rig.enabled = rig.enabled > 0.5f ? 0.0f : 1.0f;
                for (int i = 0; i < 3; ++i)
                {
                    rig.fillInput (block++);
                    rig.run ((std::uint32_t) (PluginRig::maxBlock - 37 * i));
                }
            }
            allocations = allocationCounter.count();
            locks = lockCounter.count();
            calls = callCounter.count();
        });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    EXPECT_EQ (calls, 0u);
    for (const auto& step : steps)
        EXPECT_NEAR (Lv2PortLayout::toPort (step.index, rig.engineValue (step.index)), rig.control (step.index),
                     1.0e-3f * std::max (1.0f, std::abs (step.value)))
            << idOf (step.index);
    for (int c = 0; c < 2; ++c)
        for (const auto sample : rig.out[(std::size_t) c])
            ASSERT_TRUE (std::isfinite (sample));
}

namespace Lv2ClientTestRig
{
/** The host side of the editor: the port writes and touch gestures it receives. */
struct EditorHost
{
    struct Event
    {
        std::uint32_t port;
        enum Kind
        {
            begin,
            write,
            end
        } kind;
        float value;
    };
    std::vector<Event> events;

    static void write (LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                       const void* buffer)
    {
        ASSERT_EQ (size, sizeof (float));
        ASSERT_EQ (format, 0u);
        static_cast<EditorHost*> (controller)
            ->events.push_back ({port, Event::write, *static_cast<const float*> (buffer)});
    }

    static void touch (LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed)
    {
        static_cast<EditorHost*> (handle)->events.push_back ({port, grabbed ? Event::begin : Event::end, 0.0f});
    }
};
} // namespace Lv2ClientTestRig

// The editor opens as the host's LV2 UI on the plug-in's instance; a control moved in it
// reaches the host's port through the write function, inside a touch gesture.
TEST (Lv2Client, TheEditorWritesAMovedControlToItsPortInATouchGesture)
{
    const auto problem = desktopProblem();
    ASSERT_TRUE (problem.empty()) << problem;

    PluginRig rig;
    rig.activate();
    rig.run();

    EditorHost host;
    LV2UI_Touch touch{&host, EditorHost::touch};
    const LV2_Feature instanceAccess{LV2_INSTANCE_ACCESS_URI, rig.handle};
    const LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature* uiFeatures[] = {&instanceAccess, &touchFeature, &rig.mapFeature, nullptr};

    const auto* ui = lv2ui_descriptor (0);
    ASSERT_NE (ui, nullptr);
    LV2UI_Widget widget = nullptr;
    auto uiHandle = ui->instantiate (ui, DOVREL_LV2_URI, "", EditorHost::write, &host, &widget, uiFeatures);
    ASSERT_NE (uiHandle, nullptr);
    EXPECT_NE (widget, nullptr);

    auto* editor = dynamic_cast<Dovrel::DovrelAudioProcessorEditor*> (rig.processor().getActiveEditor());
    ASSERT_NE (editor, nullptr);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
    ASSERT_NE (idle, nullptr);
    EXPECT_EQ (idle->idle (uiHandle), 0);
    host.events.clear();

    // A drag on the mix control, from its middle down and to the left.
    auto& slider = editor->mixSlider;
    const auto middle = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (mouseEventAt (slider, middle));
    slider.mouseDrag (mouseEventAt (slider, middle + juce::Point<float> (-30.0f, 30.0f)));
    slider.mouseUp (mouseEventAt (slider, middle + juce::Point<float> (-30.0f, 30.0f)));
    EXPECT_EQ (idle->idle (uiHandle), 0);

    const auto mixPort = Lv2PortLayout::portOf (ParameterIndex::mix);
    const auto mixNow = Lv2PortLayout::toPort (ParameterIndex::mix, rig.engineValue (ParameterIndex::mix));
    ASSERT_LT (mixNow, 100.0f) << "the drag moved nothing";
    ASSERT_EQ (host.events.size(), 3u);
    EXPECT_EQ (host.events[0].kind, EditorHost::Event::begin);
    EXPECT_EQ (host.events[1].kind, EditorHost::Event::write);
    EXPECT_EQ (host.events[2].kind, EditorHost::Event::end);
    for (const auto& event : host.events)
        EXPECT_EQ (event.port, mixPort);
    EXPECT_NEAR (host.events[1].value, mixNow, 1.0e-4f);

    // The host's own change of a port reaches the editor through the plug-in, and is
    // not written back.
    host.events.clear();
    rig.control (ParameterIndex::out) = 16.0f;
    ui->port_event (uiHandle, Lv2PortLayout::portOf (ParameterIndex::out), sizeof (float), 0,
                    &rig.control (ParameterIndex::out));
    rig.run();
    EXPECT_TRUE (runMessagesUntil ([&] { return std::abs (editor->outSlider.getValue() - 0.5) < 1.0e-4; }))
        << editor->outSlider.getValue();
    EXPECT_EQ (idle->idle (uiHandle), 0);
    EXPECT_TRUE (host.events.empty());

    ui->cleanup (uiHandle);
    EXPECT_EQ (rig.processor().getActiveEditor(), nullptr);
}
