#include "AllocationCounter.h"
#include "LockCounter.h"
#include "Lv2PluginRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace Lv2ClientTest
{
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

    Lv2PluginRig rig;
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
    Lv2SavedState saved;
    {
        Lv2PluginRig before;
        before.activate();
        before.control (ParameterIndex::depth) = 25.0f;
        before.control (ParameterIndex::numBands) = 2.0f;
        before.run();
        saved = before.save();
    }
    ASSERT_EQ (saved.properties.size(), 1u);

    Lv2PluginRig after;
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
    Lv2SavedState saved;
    {
        Lv2PluginRig before;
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

    Lv2PluginRig after;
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
        Lv2PluginRig rig;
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
    Lv2PluginRig rig;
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
                    rig.run ((std::uint32_t) (Lv2PluginRig::maxBlock - 37 * i));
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
} // namespace Lv2ClientTest
