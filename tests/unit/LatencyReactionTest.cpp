/*
 * Checks that the latency the processor reports follows its latency parameters and nothing else. A
 * fixture prepares at 44.1 kHz with 512-sample blocks and reads the crossover and oversampler
 * latencies the processor holds, so each expected value is built from those parts. Each check
 * reads getLatencySamples straight after a set call, with no block processed in between. Further
 * tests cover the unprepared processor, the host rate and the all-bands-bypassed check.
 */
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "parameters/ParameterIDs.h"

using namespace Dovrel;

namespace ID = ParameterIDs;

namespace LatencyReactionTest
{
struct LatencyFixture : ::testing::Test
{
    void SetUp() override
    {
        engine.prepare (44100.0, 512);
        crossover = engine.processor.crossoverLatency.load();
        twoTimes = engine.processor.latency2x.load();
        eightTimes = engine.processor.latency8x.load();
        ASSERT_EQ (crossover, 1536); // 1024-tap linear-phase crossovers at 44.1 kHz
        ASSERT_GT (twoTimes, 0);
        ASSERT_GT (eightTimes, twoTimes);
    }

    int latency() const { return engine.processor.getLatencySamples(); }

    EngineHarness engine;
    int crossover = 0, twoTimes = 0, eightTimes = 0;
};

TEST_F (LatencyFixture, FollowsEveryLatencyParameterAtOnce)
{
    struct Step
    {
        const char* id;
        float value;
        int expectedCrossover;   // 1 = crossover latency expected
        int expectedOversampler; // 0, 2 or 8
    };

    // Steps run in order, and each one starts from the state the earlier steps left. For example,
    // bypassHigh = 1 drops the crossover term only because low and mid were bypassed in the two
    // steps before it.
    const Step steps[] = {
        {ID::linearPhase, 1.0f, 1, 0},    {ID::numBands, 1.0f, 0, 0},       {ID::numBands, 2.0f, 1, 0},
        {ID::oversampleMode, 2.0f, 1, 8}, {ID::bypassLow, 1.0f, 1, 8},      {ID::bypassMid, 1.0f, 1, 8},
        {ID::bypassHigh, 1.0f, 0, 8},     {ID::bypassMid, 0.0f, 1, 8},      {ID::bypassMid, 1.0f, 0, 8},
        {ID::bypassLow, 0.0f, 1, 8},      {ID::bypassLow, 1.0f, 0, 8},      {ID::bypassHigh, 0.0f, 1, 8},
        {ID::oversampleMode, 0.0f, 1, 0}, {ID::oversampleMode, 1.0f, 1, 2}, {ID::linearPhase, 0.0f, 0, 2},
        {ID::numBands, 3.0f, 0, 2},       {ID::linearPhase, 1.0f, 1, 2},
    };

    for (const auto& step : steps)
    {
        engine.set (step.id, step.value);
        const auto oversampler =
            step.expectedOversampler == 8 ? eightTimes : (step.expectedOversampler == 2 ? twoTimes : 0);
        // The expected value is the crossover latency times the flag, plus the oversampler's
        // latency. For the oversampleMode = 2 step that is 1536 + eightTimes.
        EXPECT_EQ (latency(), step.expectedCrossover * crossover + oversampler) << step.id << " = " << step.value;
        EXPECT_EQ (engine.processor.oversamplingLatency.load(), oversampler) << step.id;
    }
}

TEST_F (LatencyFixture, OtherParametersLeaveTheLatencyAlone)
{
    engine.set (ID::linearPhase, 1.0f);
    engine.set (ID::oversampleMode, 1.0f);
    const auto before = latency();
    const juce::StringArray latencyParameters{ID::numBands,  ID::linearPhase, ID::oversampleMode,
                                              ID::bypassLow, ID::bypassMid,   ID::bypassHigh};

    int moved = 0;
    for (auto* p : engine.processor.getParameters())
    {
        // Every parameter is treated as a RangedAudioParameter in order to read its ID.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        if (latencyParameters.contains (id))
            continue;

        // To the far end from where it stands: a parameter at 0.5 (the gains) must move too.
        const auto old = p->getValue();
        p->setValueNotifyingHost (old < 0.5f ? 1.0f : 0.0f);
        EXPECT_NE (p->getValue(), old) << id << " did not move";
        moved += p->getValue() != old ? 1 : 0;
        EXPECT_EQ (latency(), before) << id;
    }

    // Each parameter outside the six latency IDs must have moved, so the count is ID::count minus
    // six.
    EXPECT_EQ (moved, ID::count - latencyParameters.size());
}

TEST (LatencyReactions, ReportNothingBeforeThePlugInIsPrepared)
{
    EngineHarness engine;
    engine.set (ID::linearPhase, 1.0f);
    engine.set (ID::oversampleMode, 2.0f);
    // Latency parameters set before prepare still report 0 here.
    EXPECT_EQ (engine.processor.getLatencySamples(), 0);
}

TEST (LatencyReactions, CrossoverLatencyDependsOnTheHostRateOnly)
{
    // Each host rate is paired with the crossover latency expected there. Each pair is tried with
    // oversampling off and at mode 2, with the parameters set before prepare, so prepare alone
    // fixes the result.
    const std::pair<double, int> rates[] = {{44100.0, 1536}, {48000.0, 3072}, {96000.0, 6144}};

    for (const auto& [rate, expected] : rates)
        for (const float mode : {0.0f, 2.0f})
        {
            EngineHarness engine;
            engine.set (ID::oversampleMode, mode);
            engine.set (ID::linearPhase, 1.0f);
            engine.prepare (rate, 256);
            EXPECT_EQ (engine.processor.crossoverLatency.load(), expected) << rate;
            // Mode 2 adds the 8x oversampler's latency on top of the crossover's; mode 0 adds
            // nothing.
            EXPECT_EQ (engine.processor.getLatencySamples(),
                       expected + (mode == 0.0f ? 0 : engine.processor.latency8x.load()));
        }
}

TEST (LatencyReactions, AllBandsBypassedNeedsAllThree)
{
    EngineHarness engine;
    auto& p = engine.processor;

    engine.set (ID::bypassMid, 1.0f);
    // The result is true only when the first argument is true and both named bypass parameters are
    // on. With mid alone it is false, with mid and high it is true, and a false first argument
    // makes it false even then.
    EXPECT_FALSE (p.areAllBandsBypassed (true, ID::bypassMid, ID::bypassHigh));
    engine.set (ID::bypassHigh, 1.0f);
    EXPECT_TRUE (p.areAllBandsBypassed (true, ID::bypassMid, ID::bypassHigh));
    EXPECT_FALSE (p.areAllBandsBypassed (false, ID::bypassMid, ID::bypassHigh));
}
} // namespace LatencyReactionTest
