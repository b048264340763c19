#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EngineHarness.h"
#include "LockCounter.h"
#include "parameters/ParameterIDs.h"

#include <thread>

using namespace Dovrel;

namespace ID = ParameterIDs;

// Linear phase takes most of an instance's memory, so an instance prepared in IIR
// makes it only when linear phase is chosen: at once where that is chosen on the
// message thread (the editor, a preset, the host's own controller) and in an offline
// render, and, where a host automates it on its audio thread in real time, when the
// message thread next runs; until then the instance plays IIR with IIR's latency.
// Linear phase at mix 0 is the input delayed by the latency, which shows it playing.
namespace LinearPhaseOnDemandTest
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr int linearPhaseLatency = 1536; // at 44.1 kHz

enum class ChosenOn
{
    messageThread,
    audioThreadInRealTime,
    audioThreadOffline
};

struct Case
{
    const char* name;
    ChosenOn where;
    bool playsInTheBlockThatAsks;
};

const Case cases[] = {
    {"MessageThread", ChosenOn::messageThread, true},
    {"AudioThreadInRealTime", ChosenOn::audioThreadInRealTime, false},
    {"AudioThreadOffline", ChosenOn::audioThreadOffline, true},
};

class LinearPhaseOnDemand : public ::testing::TestWithParam<Case>
{
};

const BandSplitter& activeSplitter (const EngineHarness& engine)
{
    return engine.processor.getEngine().activeChain().getSplitter();
}

TEST_P (LinearPhaseOnDemand, IsMadeWhenChosenAndPlaysWithItsLatency)
{
    const auto& c = GetParam();
    EngineHarness engine;
    engine.set (ID::mix, 0.0f);
    engine.prepare (rate, blockSize);
    ASSERT_FALSE (engine.processor.getEngine().isLinearPhasePrepared());
    ASSERT_FALSE (activeSplitter (engine).hasLinearPhase()) << "an IIR instance holds no FIRs";

    const auto input = noiseSignal (2, 40 * blockSize, 0.5f);
    auto output = input;
    juce::MidiBuffer midi;
    const auto blockAt = [&] (int index)
    { return juce::AudioBuffer<float> (output.getArrayOfWritePointers(), 2, index * blockSize, blockSize); };

    for (int i = 0; i < 2; ++i)
    {
        auto block = blockAt (i);
        engine.processor.processBlock (block, midi);
    }

    // The block that asks.
    std::size_t allocations = 0;
    if (c.where == ChosenOn::messageThread)
    {
        engine.set (ID::linearPhase, 1.0f);
        const ScopedAllocationCounter counter;
        auto block = blockAt (2);
        engine.processor.processBlock (block, midi);
        allocations = counter.count();
    }
    else
    {
        engine.processor.setNonRealtime (c.where == ChosenOn::audioThreadOffline);
        std::thread audio (
            [&]
            {
                engine.set (ID::linearPhase, 1.0f);
                const ScopedAllocationCounter counter;
                auto block = blockAt (2);
                engine.processor.processBlock (block, midi);
                allocations = counter.count();
            });
        audio.join();
        engine.processor.setNonRealtime (false);
    }

    if (c.where == ChosenOn::audioThreadInRealTime)
        EXPECT_EQ (allocations, 0u) << "nothing is made on the audio thread in real time";
    EXPECT_EQ (engine.processor.getEngine().isLinearPhasePrepared(), c.playsInTheBlockThatAsks);
    EXPECT_EQ (activeSplitter (engine).hasLinearPhase(), c.playsInTheBlockThatAsks);

    // The message thread runs; the host learns the latency of what plays.
    for (int wait = 0; wait < 200 && engine.processor.getLatencySamples() != linearPhaseLatency; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_TRUE (engine.processor.getEngine().isLinearPhasePrepared());
    ASSERT_EQ (engine.processor.getLatencySamples(), linearPhaseLatency);

    // From the block after the message thread ran (or the one that asked), the output
    // is the input delayed by that latency, once the delay is full.
    const auto firstPlaying = c.playsInTheBlockThatAsks ? 2 : 3;
    for (int i = 3; i < 40; ++i)
    {
        auto block = blockAt (i);
        engine.processor.processBlock (block, midi);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int n = firstPlaying * blockSize + linearPhaseLatency; n < output.getNumSamples(); ++n)
            ASSERT_NEAR (output.getSample (ch, n), input.getSample (ch, n - linearPhaseLatency), 1.0e-5f)
                << "channel " << ch << ", sample " << n;
}

INSTANTIATE_TEST_SUITE_P (WhereChosen, LinearPhaseOnDemand, ::testing::ValuesIn (cases),
                          [] (const auto& info) { return std::string (info.param.name); });

// An LV2 host sets every value through a port, on its audio thread: the LV2 has linear
// phase made from the start.
TEST (LinearPhaseOnDemand, TheLv2HasItFromTheStart)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    DovrelAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.prepareToPlay (rate, blockSize);
    EXPECT_TRUE (processor.getEngine().isLinearPhasePrepared());
}

// A later preparation makes linear phase only if it is chosen then.
TEST (LinearPhaseOnDemand, EachPreparationMakesWhatIsChosen)
{
    EngineHarness engine;
    engine.set (ID::linearPhase, 1.0f);
    engine.prepare (rate, blockSize);
    EXPECT_TRUE (engine.processor.getEngine().isLinearPhasePrepared());
    EXPECT_EQ (engine.processor.getLatencySamples(), linearPhaseLatency);

    engine.set (ID::linearPhase, 0.0f);
    engine.prepare (rate, blockSize);
    EXPECT_FALSE (engine.processor.getEngine().isLinearPhasePrepared());
    EXPECT_EQ (engine.processor.getLatencySamples(), 0);
}
} // namespace LinearPhaseOnDemandTest
