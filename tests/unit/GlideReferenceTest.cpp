#include <gtest/gtest.h>

#include "engine/DovrelEngine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Dovrel;

// The glide of a continuous parameter as the README promises it, checked through the
// engine's output: a value the host changes at a block boundary reaches the sound
// 12 ms later and moves there over 20 ms, whatever the block size. The reference below
// is written from that description alone and shares no code with the chain.
//
// The probe is a step of `out`, the last gain of the chain: a render with the step,
// divided sample by sample by one in which `out` is held, is the glide itself.
namespace GlideReferenceTesting
{
constexpr double delaySeconds = 0.012, lengthSeconds = 0.020;

/** The documented glide: the host gives one value per block, at the block's start;
    the glide draws a line through these values, each placed 12 ms after the start of
    its block (where a block is longer than that, the line holds the value until the
    next block starts), and the sound follows the average of that line over the last
    20 ms. Times are whole samples, rounded to the nearest. Gains glide as factors. */
std::vector<double> documentedGlide (const std::vector<std::pair<int, double>>& blocks, int totalSamples, double rate)
{
    const auto delay = (int) std::lround (delaySeconds * rate);
    const auto length = (int) std::lround (lengthSeconds * rate);

    std::vector<std::pair<double, double>> corners; // time, value
    for (size_t k = 0; k < blocks.size(); ++k)
    {
        const auto [start, value] = blocks[k];
        const auto nextStart = k + 1 < blocks.size() ? blocks[k + 1].first : totalSamples;
        corners.push_back ({(double) (start + delay), value});
        if (nextStart > start + delay)
            corners.push_back ({(double) nextStart, value});
    }

    // The line at every sample (the corners in time order), then its running average.
    std::vector<double> average ((size_t) totalSamples);
    std::vector<double> line ((size_t) totalSamples);
    size_t next = 0;
    for (int n = 0; n < totalSamples; ++n)
    {
        const auto t = (double) n;
        while (next < corners.size() && corners[next].first <= t)
            ++next;
        if (next == 0)
            line[(size_t) n] = corners.front().second;
        else if (next == corners.size())
            line[(size_t) n] = corners.back().second;
        else
        {
            const auto& [t0, v0] = corners[next - 1];
            const auto& [t1, v1] = corners[next];
            line[(size_t) n] = v0 + (v1 - v0) * (t - t0) / (t1 - t0);
        }
    }

    double sum = line.front() * (double) length; // before the start the line held its first value
    for (int n = 0; n < totalSamples; ++n)
    {
        sum += line[(size_t) n] - (n - length >= 0 ? line[(size_t) (n - length)] : line.front());
        average[(size_t) n] = sum / (double) length;
    }
    return average;
}

/** The engine in 1x, fed a 1 kHz sine at -12 dBFS in blocks of one size, with `out`
    at outBefore until the block starting at stepAt and at outAfter from there on. */
juce::AudioBuffer<float> render (double rate, int blockSize, int totalSamples, int stepAt, float outBefore,
                                 float outAfter)
{
    ParameterSnapshot p;
    p.out = outBefore;

    DovrelEngine engine;
    engine.setParameters (p);
    engine.prepare (rate, blockSize, 2);

    juce::AudioBuffer<float> buffer (2, totalSamples);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < totalSamples; ++n)
            buffer.setSample (c, n,
                              0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (1000.0 + 250.0 * c) *
                                                        (double) n / rate));

    for (int position = 0; position < totalSamples; position += blockSize)
    {
        p.out = position >= stepAt ? outAfter : outBefore;
        engine.setParameters (p);
        const auto size = std::min (blockSize, totalSamples - position);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, position, size);
        engine.process (block);
    }
    return buffer;
}

/** The out parameter (-1 ... 1) as the gain factor it stands for: 32 dB at the ends. */
double outFactor (float out)
{
    return std::pow (10.0, 32.0 * (double) out / 20.0);
}
} // namespace GlideReferenceTesting

class GlideReference : public ::testing::TestWithParam<std::tuple<double, int>>
{
};

TEST_P (GlideReference, OutStepGlidesAsDocumentedWhateverTheBlockSize)
{
    using namespace GlideReferenceTesting;
    const auto [rate, blockSize] = GetParam();

    // The step comes at the first block boundary from 0.1 s on; 0.1 s follow it.
    const auto blocksTo = [blockSize = blockSize] (double samples)
    { return (int) std::ceil (samples / (double) blockSize) * blockSize; };
    const auto stepAt = blocksTo (0.1 * rate);
    const auto total = blocksTo (stepAt + 0.1 * rate);
    constexpr float before = 0.0f, after = 0.1875f; // +6 dB

    const auto held = render (rate, blockSize, total, total, before, before);
    const auto stepped = render (rate, blockSize, total, stepAt, before, after);

    std::vector<std::pair<int, double>> blocks;
    for (int start = 0; start < total; start += blockSize)
        blocks.push_back ({start, outFactor (start >= stepAt ? after : before)});
    const auto glide = documentedGlide (blocks, total, rate);

    double peak = 0.0, worst = 0.0;
    int worstAt = 0;
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < total; ++n)
        {
            const auto expected = (double) held.getSample (c, n) * glide[(size_t) n] / outFactor (before);
            const auto error = std::abs ((double) stepped.getSample (c, n) - expected);
            peak = std::max (peak, std::abs ((double) held.getSample (c, n)));
            if (error > worst)
            {
                worst = error;
                worstAt = n;
            }
        }

    ASSERT_GT (peak, 0.1);
    const auto errorDb = 20.0 * std::log10 (std::max (worst, 1.0e-12) / peak);
    EXPECT_LT (errorDb, -100.0) << "worst at " << (worstAt - stepAt) << " samples after the step, at " << rate
                                << " Hz in blocks of " << blockSize;
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, GlideReference,
                          ::testing::Combine (::testing::Values (44100.0, 96000.0),
                                              ::testing::Values (1, 32, 441, 512, 4096)),
                          [] (const auto& info) {
                              return std::to_string ((int) std::get<0> (info.param)) + "Hz_Blocks" +
                                     std::to_string (std::get<1> (info.param));
                          });
