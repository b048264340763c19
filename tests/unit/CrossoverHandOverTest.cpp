#include <gtest/gtest.h>

#include "engine/DovrelEngine.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace Dovrel;

// The linear-phase crossovers' response slots change hands between the design service
// and the convolvers. Here the service designs the instant it is asked (inside the
// request, on the audio thread), so that every slot handed over is rewritten at the
// worst moment, while both crossovers sweep and the band split is stopped and started
// over and over, in host blocks of 441, of random odd sizes and of sizes that end on
// the convolvers' partition boundaries (and one sample either side). No slot may be
// handed over while a convolver of any channel still plays, fades to or has queued it,
// and the output must be the offline render of the same moves, bit for bit.
namespace CrossoverHandOverTest
{
constexpr double rate = 44100.0;
constexpr int maxBlock = 4096, totalLength = 10 * 44100;
// The convolvers' partitions span 512 host samples at 1x and at 2x.
constexpr int partitionHostSamples = 512;

enum class Pattern
{
    periodsOf441,
    randomOddSizes,
    partitionBoundaries
};

struct Case
{
    const char* name;
    int oversampleMode;
    int channels;
    Pattern pattern;
};

const Case cases[] = {
    {"Stereo1x441", 0, 2, Pattern::periodsOf441},
    {"Stereo1xRandomOdd", 0, 2, Pattern::randomOddSizes},
    {"Stereo1xBoundaries", 0, 2, Pattern::partitionBoundaries},
    {"Stereo2x441", 1, 2, Pattern::periodsOf441},
    {"Stereo2xRandomOdd", 1, 2, Pattern::randomOddSizes},
    {"Stereo2xBoundaries", 1, 2, Pattern::partitionBoundaries},
    {"ThreeChannels1x441", 0, 3, Pattern::periodsOf441},
    {"ThreeChannels1xRandomOdd", 0, 3, Pattern::randomOddSizes},
    {"ThreeChannels1xBoundaries", 0, 3, Pattern::partitionBoundaries},
    {"ThreeChannels2xBoundaries", 1, 3, Pattern::partitionBoundaries},
};

/** Whether all bands are bypassed in block number index: two blocks of every nine, so
    that the split starts over every nine blocks. */
bool splitStoppedIn (int index)
{
    return index % 9 >= 7;
}

/** The host blocks of a render: the same list for the real-time and the offline one. */
std::vector<int> blockSizes (Pattern pattern)
{
    std::mt19937 random (29);
    std::vector<int> sizes;
    auto splitStart = 0;

    for (int position = 0, index = 0; position < totalLength; ++index)
    {
        if (index > 0 && !splitStoppedIn (index) && splitStoppedIn (index - 1))
            splitStart = position;

        auto size = 441;
        if (pattern == Pattern::randomOddSizes)
            size = 1 + 2 * std::uniform_int_distribution<int> (0, 2047) (random);
        else if (pattern == Pattern::partitionBoundaries)
        {
            // To the next boundary counted from the split's start, one sample short of
            // it or past it, or a whole partition further.
            const auto sinceStart = position - splitStart;
            const auto toBoundary = partitionHostSamples - sinceStart % partitionHostSamples;
            const int offsets[] = {0, -1, 1, partitionHostSamples};
            size = std::max (1, toBoundary + offsets[std::uniform_int_distribution<int> (0, 3) (random)]);
        }

        size = std::min ({size, maxBlock, totalLength - position});
        sizes.push_back (size);
        position += size;
    }
    return sizes;
}

/** A triangle from 0 to 1 and back, period samples long. */
float triangle (int position, int period, int phase)
{
    const auto t = (double) ((position + phase) % period) / (double) period;
    return (float) (t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t);
}

ParameterSnapshot parametersFor (const Case& test, int position, int index)
{
    ParameterSnapshot p;
    p.oversampleMode = test.oversampleMode;
    p.linearPhase = true;
    p.numBands = 3;
    p.lowBandCutoff = 0.1f + 0.4f * triangle (position, 30000, 0);
    p.highBandCutoff = 0.5f + 0.45f * triangle (position, 22000, 7000);
    p.bypass = {splitStoppedIn (index), splitStoppedIn (index), splitStoppedIn (index)};
    return p;
}

/** Noise with a little tone, different on each channel. */
juce::AudioBuffer<float> input (int channels)
{
    juce::AudioBuffer<float> buffer (channels, totalLength);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.2f, 0.2f);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < totalLength; ++n)
            buffer.setSample (c, n, noise (random) + 0.3f * (float) std::sin (0.01 * (c + 1) * (double) n));
    return buffer;
}

struct Render
{
    juce::AudioBuffer<float> output;
    int violations = 0, serviceDesigns = 0, crossfades = 0;
};

Render render (const Case& test, const std::vector<int>& sizes, bool offline)
{
    // Nothing is designed behind the test's back: offline, each design is made by
    // the block it is due in; in real time, the instant it is asked for.
    DovrelEngine engine;
    engine.pauseCrossoverDesigns (true);
    engine.setNoiseSeed (29);
    engine.setParameters (parametersFor (test, 0, 0));
    engine.prepare (rate, maxBlock, test.channels);
    engine.setNonRealtime (offline);
    engine.designCrossoversAtOnceWhenAsked (!offline);

    Render result;
    result.output = input (test.channels);
    auto position = 0;
    for (size_t index = 0; index < sizes.size(); ++index)
    {
        engine.setParameters (parametersFor (test, position, (int) index));
        juce::AudioBuffer<float> piece (result.output.getArrayOfWritePointers(), test.channels, position, sizes[index]);
        engine.process (piece);
        position += sizes[index];
    }

    const auto& splitter = engine.activeChain().getSplitter();
    for (const auto* fir : {&splitter.getLowFir(), &splitter.getHighFir()})
    {
        result.violations += fir->getNumOwnershipViolations();
        result.serviceDesigns += fir->getNumWorkerDesigns();
        result.crossfades += fir->getNumCrossfades();
    }
    return result;
}

class CrossoverHandOver : public ::testing::TestWithParam<Case>
{
};
} // namespace CrossoverHandOverTest

using CrossoverHandOverTest::CrossoverHandOver;

TEST_P (CrossoverHandOver, NeverHandsOverASlotAConvolverHoldsAndMatchesTheOfflineRender)
{
    const auto& test = GetParam();
    const auto sizes = CrossoverHandOverTest::blockSizes (test.pattern);

    const auto live = CrossoverHandOverTest::render (test, sizes, false);
    const auto offline = CrossoverHandOverTest::render (test, sizes, true);

    EXPECT_EQ (live.violations, 0);
    EXPECT_EQ (offline.violations, 0);

    // The sweep kept the service busy: the FIRs moved through many designs.
    EXPECT_GT (live.serviceDesigns, 60);
    EXPECT_GT (live.crossfades, 60);

    auto firstDifference = -1, differingChannel = -1;
    for (int c = 0; c < test.channels && firstDifference < 0; ++c)
        for (int n = 0; n < CrossoverHandOverTest::totalLength; ++n)
            if (live.output.getSample (c, n) != offline.output.getSample (c, n))
            {
                firstDifference = n;
                differingChannel = c;
                break;
            }

    EXPECT_EQ (firstDifference, -1) << "channel " << differingChannel << " differs from the offline render";
}

INSTANTIATE_TEST_SUITE_P (LinearPhase, CrossoverHandOver, ::testing::ValuesIn (CrossoverHandOverTest::cases),
                          [] (const auto& info) { return std::string (info.param.name); });
