#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EngineHarness.h"
#include "LockCounter.h"
#include "parameters/ParameterIDs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Dovrel;

// The host's bypass held on while switches change the latency under it: the dry
// input glides from the old delay to the new one, so that it neither repeats nor
// skips a stretch (a loud click), then lines up with the new latency exactly, and no
// block that switches allocates or locks.
namespace HostBypassLatencyTest
{
namespace ID = ParameterIDs;

constexpr double rate = 44100.0;
constexpr int maxBlock = 512;
// Enough for a move and one queued behind it, each starting a block late.
constexpr int settleSamples = 3000;

struct Setting
{
    const char* id;
    float value;
};

/** Switches made at one moment, and how long the bypassed output then runs. */
struct Step
{
    std::vector<Setting> settings;
    int samples;
};

struct Sequence
{
    const char* name;
    std::vector<Step> steps;
};

const std::vector<Sequence>& sequences()
{
    // Each step runs long enough for the move to end and the new delay to be checked;
    // the short ones switch again while a move is under way.
    static const std::vector<Sequence> all{
        {"one at a time",
         {{{{ID::linearPhase, 1.0f}}, 6000},
          {{{ID::oversampleMode, 2.0f}}, 6000},
          {{{ID::bypassLow, 1.0f}, {ID::bypassMid, 1.0f}, {ID::bypassHigh, 1.0f}}, 6000},
          {{{ID::bypassMid, 0.0f}}, 6000},
          {{{ID::oversampleMode, 1.0f}}, 6000},
          {{{ID::linearPhase, 0.0f}}, 6000},
          {{{ID::oversampleMode, 0.0f}}, 6000}}},
        {"several at once",
         {{{{ID::linearPhase, 1.0f}, {ID::oversampleMode, 2.0f}}, 6000},
          {{{ID::numBands, 1.0f}, {ID::oversampleMode, 1.0f}}, 6000},
          {{{ID::numBands, 3.0f}, {ID::linearPhase, 0.0f}, {ID::oversampleMode, 0.0f}}, 6000}}},
        {"switched again during a move",
         {{{{ID::linearPhase, 1.0f}}, 300},
          {{{ID::oversampleMode, 2.0f}}, 200},
          {{{ID::linearPhase, 0.0f}}, 6000},
          {{{ID::oversampleMode, 0.0f}}, 100},
          {{{ID::oversampleMode, 2.0f}}, 100},
          {{{ID::oversampleMode, 0.0f}}, 6000}}},
    };
    return all;
}

juce::AudioBuffer<float> sine (int samples)
{
    return makeSignal (2, samples,
                       [] (int, int n)
                       { return 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * n / rate); });
}

float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    float largest = 0.0f;
    for (int n = std::max (1, from); n < to; ++n)
        largest = std::max (largest, std::abs (buffer.getSample (channel, n) - buffer.getSample (channel, n - 1)));
    return largest;
}

// Odd and even sizes, so that moves start and end anywhere in a block.
int blockSizeAt (int index)
{
    constexpr int sizes[] = {441, 256, 37, 512, 1, 300};
    return sizes[index % 6];
}
} // namespace HostBypassLatencyTest

TEST (HostBypassLatency, MovesToTheNewDelayWithoutAClick)
{
    using namespace HostBypassLatencyTest;

    for (const auto& sequence : sequences())
    {
        SCOPED_TRACE (sequence.name);
        EngineHarness engine;
        engine.prepare (rate, maxBlock);

        // Settled in the bypass before the first switch.
        constexpr int lead = 4000;
        auto total = lead;
        for (const auto& step : sequence.steps)
            total += step.samples;
        const auto input = sine (total);
        juce::AudioBuffer<float> output (input);

        juce::MidiBuffer midi;
        size_t allocations = 0, locks = 0;
        int position = 0, blockIndex = 0;
        const auto runUntil = [&] (int end)
        {
            while (position < end)
            {
                const auto size = std::min (blockSizeAt (blockIndex++), end - position);
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, position, size);
                ScopedAllocationCounter allocationCounter;
                ScopedLockCounter lockCounter;
                engine.processor.processBlockBypassed (block, midi);
                allocations += allocationCounter.count();
                locks += lockCounter.count();
                position += size;
            }
        };

        runUntil (lead);
        allocations = locks = 0;
        for (const auto& step : sequence.steps)
        {
            for (const auto& setting : step.settings)
                engine.set (setting.id, setting.value);
            const auto stepStart = position;
            runUntil (stepStart + step.samples);

            // Once the move has ended, exactly the input at the latency now in force.
            const auto& core = engine.processor.getEngine();
            const auto latency = core.latencyFor (core.getParameters());
            const auto settled = stepStart + settleSamples;
            for (int c = 0; c < 2; ++c)
                for (int n = std::max (settled, latency); n < position; ++n)
                    ASSERT_EQ (output.getSample (c, n), input.getSample (c, n - latency))
                        << "channel " << c << ", sample " << n << ", latency " << latency;
        }

        const auto ownStep = largestStep (input, 0, 1, total);
        for (int c = 0; c < 2; ++c)
            EXPECT_LE (largestStep (output, c, lead, total), ownStep) << "channel " << c;
        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (locks, 0u);
    }
}
