#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LockCounter.h"
#include "ZipperMeasure.h"
#include "engine/DovrelEngine.h"

#include <cmath>
#include <string>

using namespace Dovrel;

// A linear-phase crossover swept through its whole range while audio plays in real
// time: the FIRs are designed on the engine's worker thread and crossfaded in, so the
// audio thread designs nothing, allocates nothing, takes no lock and makes no system
// call, and the sweep moves without a click.
namespace LinearPhaseSweepTest
{
constexpr double rate = 44100.0;
constexpr int block = 512, smallBlock = 32;
constexpr int sweepStart = 4 * block, sweepLength = 43 * block, totalLength = 60 * block;

struct SweepCase
{
    const char* name;
    int oversampleMode;
    bool lowCrossover;
};

const SweepCase sweepCases[] = {
    {"Low1x", 0, true},   {"High1x", 0, false}, {"Low2x", 1, true},
    {"High2x", 1, false}, {"Low8x", 2, true},   {"High8x", 2, false},
};

float cutoffAt (int position)
{
    return (float) std::clamp ((double) (position - sweepStart) / (double) sweepLength, 0.0, 1.0);
}

ParameterSnapshot parametersAt (const SweepCase& sweep, int position, bool linearPhase = true)
{
    ParameterSnapshot p;
    p.oversampleMode = sweep.oversampleMode;
    p.linearPhase = linearPhase;
    (sweep.lowCrossover ? p.lowBandCutoff : p.highBandCutoff) = cutoffAt (position);
    return p;
}

/** What the audio thread did over a render. */
struct Counts
{
    std::size_t allocations = 0, locks = 0, systemCalls = 0;
    int designsOnTheAudioThread = 0, designsOnTheWorker = 0, crossfades = 0;
};

/** Designs and crossfades of the active chain's FIRs so far. */
Counts firCounts (const DovrelEngine& engine)
{
    const auto& splitter = engine.activeChain().getSplitter();
    Counts counts;
    counts.designsOnTheAudioThread = splitter.getFirComputations();
    for (const auto* fir : {&splitter.getLowFir(), &splitter.getHighFir()})
    {
        counts.designsOnTheWorker += fir->getNumWorkerDesigns();
        counts.crossfades += fir->getNumCrossfades();
    }
    return counts;
}

/** In real time, in host blocks of 512, counting what each block does; between
    blocks the test gives the worker the time a real host's period would. */
juce::AudioBuffer<float> renderInRealTime (DovrelEngine& engine, const SweepCase& sweep, Counts& counts,
                                           bool waitForTheWorker = true, bool linearPhase = true)
{
    engine.setParameters (parametersAt (sweep, 0, linearPhase));
    engine.prepare (rate, block, 2);
    const auto before = firCounts (engine);

    auto buffer = ZipperMeasure::tone (2, totalLength, rate);
    for (int position = 0; position < totalLength; position += block)
    {
        engine.setParameters (parametersAt (sweep, position, linearPhase));
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, position, block);

        const ScopedAllocationCounter allocations;
        const ScopedLockCounter locks;
        const ScopedSystemCallCounter systemCalls;
        engine.process (piece);
        counts.allocations += allocations.count();
        counts.locks += locks.count();
        counts.systemCalls += systemCalls.count();

        if (waitForTheWorker)
            engine.waitForCrossoverDesigns();
    }

    const auto after = firCounts (engine);
    counts.designsOnTheAudioThread = after.designsOnTheAudioThread - before.designsOnTheAudioThread;
    counts.designsOnTheWorker = after.designsOnTheWorker - before.designsOnTheWorker;
    counts.crossfades = after.crossfades - before.crossfades;
    return buffer;
}

/** Offline, in blocks of 32: the render against which the zipper is measured. */
juce::AudioBuffer<float> renderOfflineInSmallBlocks (const SweepCase& sweep)
{
    DovrelEngine engine;
    engine.setParameters (parametersAt (sweep, 0));
    engine.prepare (rate, block, 2);
    engine.setNonRealtime (true);

    auto buffer = ZipperMeasure::tone (2, totalLength, rate);
    for (int position = 0; position < totalLength; position += smallBlock)
    {
        engine.setParameters (parametersAt (sweep, position));
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, position, smallBlock);
        engine.process (piece);
    }
    return buffer;
}

/** The peak above 2.5 kHz, where the tone itself has nothing, from sample `from` on. */
double highPeakDb (const juce::AudioBuffer<float>& buffer, int from)
{
    double peak = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        ZipperMeasure::HighPass highPass (2500.0, rate);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto y = std::abs (highPass (buffer.getSample (c, n)));
            if (n >= from)
                peak = std::max (peak, y);
        }
    }
    return ZipperMeasure::decibels (peak);
}

class LinearPhaseSweep : public ::testing::TestWithParam<SweepCase>
{
};

TEST_P (LinearPhaseSweep, DesignsNothingOnTheAudioThreadAndMovesWithoutAClick)
{
    const auto& sweep = GetParam();

    DovrelEngine engine;
    Counts counts;
    const auto output = renderInRealTime (engine, sweep, counts);

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.locks, 0u);
    EXPECT_EQ (counts.systemCalls, 0u);
    EXPECT_EQ (counts.designsOnTheAudioThread, 0);

    // The FIR followed: a design every host block of the sweep or every other (where
    // a block is one partition, as the crossfade needs two), each crossfaded in.
    EXPECT_GT (counts.designsOnTheWorker, sweepLength / block / 2 - 2);
    EXPECT_EQ (counts.crossfades, counts.designsOnTheWorker);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < output.getNumSamples(); ++n)
            ASSERT_TRUE (std::isfinite (output.getSample (c, n)));

    EXPECT_LT (ZipperMeasure::zipperPeakDb (output, renderOfflineInSmallBlocks (sweep), rate), -80.0);
}

// A crossover that moves this fast makes the dynamics put a little of the tone above
// 2.5 kHz, whatever the crossover: the IIR one, which takes a new frequency every 8
// samples, is the measure of it. The FIR changes, a design every host block or two
// crossfaded into the next, add nothing to that of their own. (Redesigned and loaded
// block by block, as they once were, they clicked 20 to 60 dB above it.)
TEST_P (LinearPhaseSweep, AddsNothingAboveTheToneThatAnIirSweepDoesNot)
{
    const auto& sweep = GetParam();
    DovrelEngine linear, iir;
    Counts counts;
    const auto linearDb = highPeakDb (renderInRealTime (linear, sweep, counts), sweepStart);
    const auto iirDb = highPeakDb (renderInRealTime (iir, sweep, counts, true, false), sweepStart);

    EXPECT_LT (linearDb, iirDb + 4.0) << "the IIR sweep reaches " << iirDb << " dBFS";
}

INSTANTIATE_TEST_SUITE_P (EveryFactor, LinearPhaseSweep, ::testing::ValuesIn (sweepCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// A worker that falls behind never holds the audio up: the blocks go on with the FIR
// they have, without a wait, a lock or a system call, and the FIR catches up once the
// worker does.
TEST (LinearPhaseSweep, ALateWorkerNeverHoldsTheAudioUp)
{
    const SweepCase sweep{"Low8x", 2, true};
    DovrelEngine engine;
    engine.pauseCrossoverDesigns (true);

    Counts counts;
    const auto output = renderInRealTime (engine, sweep, counts, false);
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.locks, 0u);
    EXPECT_EQ (counts.systemCalls, 0u);
    EXPECT_EQ (counts.designsOnTheAudioThread, 0);
    EXPECT_EQ (counts.designsOnTheWorker, 0);
    EXPECT_EQ (counts.crossfades, 0);
    EXPECT_GT (output.getMagnitude (0, 0, output.getNumSamples()), 0.01f);

    // The worker comes back: the FIR moves to the sweep's end.
    engine.pauseCrossoverDesigns (false);
    auto more = ZipperMeasure::tone (2, 16 * block, rate);
    for (int position = 0; position < more.getNumSamples(); position += block)
    {
        engine.setParameters (parametersAt (sweep, totalLength));
        juce::AudioBuffer<float> piece (more.getArrayOfWritePointers(), 2, position, block);
        engine.process (piece);
        engine.waitForCrossoverDesigns();
    }

    const auto& fir = engine.activeChain().getSplitter().getLowFir();
    EXPECT_GE (fir.getNumWorkerDesigns(), 1);
    EXPECT_GE (fir.getNumCrossfades(), 1);

    BandSplitter atTheEnd;
    atTheEnd.reset (8.0f * (float) rate, (float) rate, 2, 8 * block);
    const auto& chain = engine.activeChain();
    atTheEnd.updateFilters (chain.cutoffHzFor (1.0f), chain.cutoffHzFor (ParameterSnapshot{}.highBandCutoff), 1, 3,
                            true);
    EXPECT_EQ (fir.getTaps(), atTheEnd.getLowFir().getTaps());
}
} // namespace LinearPhaseSweepTest
