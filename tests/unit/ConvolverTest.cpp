#include "DSP/Convolver.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<float> randomSignal (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) length);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

float peakOf (const std::vector<double>& v)
{
    double peak = 0.0;
    for (auto s : v)
        peak = std::max (peak, std::abs (s));
    return (float) peak;
}

//==============================================================================
struct ImpulseCase
{
    int fftSize;
};

class ConvolverImpulse : public ::testing::TestWithParam<ImpulseCase>
{
};

TEST_P (ConvolverImpulse, ReturnsTheTapsOneBlockLate)
{
    const auto fftSize = GetParam ().fftSize;
    const auto blockSize = fftSize / 2;
    const auto taps = randomSignal (blockSize, 7);

    OV::Convolver convolver (fftSize);
    convolver.loadImpulseResponse (taps.data (), blockSize);

    for (int n = 0; n < 4 * blockSize; ++n)
    {
        const auto y = convolver.process (n == 0 ? 1.0f : 0.0f);
        const auto k = n - blockSize;
        const auto expected = k >= 0 && k < blockSize ? taps[(size_t) k] : 0.0f;
        ASSERT_NEAR (y, expected, 1.0e-5f) << "output " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Convolver, ConvolverImpulse,
                          ::testing::Values (ImpulseCase{2}, ImpulseCase{4}, ImpulseCase{64}, ImpulseCase{2048}),
                          [] (const auto& testInfo) { return "fft" + std::to_string (testInfo.param.fftSize); });

//==============================================================================
/** A stream of random input against random full-length taps, optionally replaced
    by a second random set before process call number loadBefore. */
struct StreamCase
{
    const char* name;
    int fftSize;
    int loadBefore; // -1: the taps never change
};

class ConvolverStream : public ::testing::TestWithParam<StreamCase>
{
};

// Direct convolution, output delayed by one block. A block of input is convolved
// when the sample after it arrives, so block b (inputs b*B ... b*B + B - 1) uses
// the new taps when they were loaded no later than before call (b + 1) * B. Tails
// of earlier blocks keep the taps they were computed with.
std::vector<double> referenceOutput (const std::vector<float>& input, const std::vector<float>& oldTaps,
                                     const std::vector<float>& newTaps, int blockSize, int loadBefore)
{
    std::vector<double> out (input.size (), 0.0);

    for (size_t m = 0; m < input.size (); ++m)
    {
        const auto block = (int) m / blockSize;
        const auto usesNew = loadBefore >= 0 && loadBefore <= (block + 1) * blockSize;
        const auto& taps = usesNew ? newTaps : oldTaps;

        for (size_t k = 0; k < taps.size (); ++k)
        {
            const auto n = m + k + (size_t) blockSize;
            if (n < out.size ())
                out[n] += (double) input[m] * (double) taps[k];
        }
    }

    return out;
}

TEST_P (ConvolverStream, EqualsDirectConvolutionDelayedByOneBlock)
{
    const auto& param = GetParam ();
    const auto blockSize = param.fftSize / 2;
    const auto length = 8 * blockSize;

    const auto input = randomSignal (length, 1);
    const auto oldTaps = randomSignal (blockSize, 2);
    const auto newTaps = randomSignal (blockSize, 3);

    OV::Convolver convolver (param.fftSize);
    convolver.loadImpulseResponse (oldTaps.data (), blockSize);

    std::vector<float> output ((size_t) length);

    for (int n = 0; n < length; ++n)
    {
        if (n == param.loadBefore)
            convolver.loadImpulseResponse (newTaps.data (), blockSize);

        output[(size_t) n] = convolver.process (input[(size_t) n]);
    }

    const auto expected = referenceOutput (input, oldTaps, newTaps, blockSize, param.loadBefore);
    const auto tolerance = 1.0e-6f * (1.0f + peakOf (expected));

    for (int n = 0; n < length; ++n)
        ASSERT_NEAR (output[(size_t) n], expected[(size_t) n], tolerance) << "output " << n;
}

INSTANTIATE_TEST_SUITE_P (Convolver, ConvolverStream,
                          ::testing::Values (StreamCase{"singleTap", 2, -1}, StreamCase{"short", 64, -1},
                                             StreamCase{"splitterSize", 2048, -1},
                                             StreamCase{"changeMidBlock", 64, 2 * 32 + 11},
                                             StreamCase{"changeAtBoundary", 64, 3 * 32},
                                             StreamCase{"changeJustAfterBoundary", 64, 3 * 32 + 1},
                                             StreamCase{"changeMidBlockLong", 2048, 2 * 1024 + 300}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (Convolver, IgnoresTapsBeyondBlockSize)
{
    // Taps past half the FFT size would wrap around onto the start of the output.
    const auto blockSize = 32;
    const auto longTaps = randomSignal (2 * blockSize, 4);
    const auto input = randomSignal (6 * blockSize, 5);

    OV::Convolver truncated (2 * blockSize), full (2 * blockSize);
    truncated.loadImpulseResponse (longTaps.data (), 2 * blockSize);
    full.loadImpulseResponse (longTaps.data (), blockSize);

    for (auto x : input)
        ASSERT_EQ (truncated.process (x), full.process (x));
}

TEST (Convolver, ProcessingAndLoadingDoNotAllocate)
{
    const auto fftSize = 2048;
    const auto taps = randomSignal (fftSize / 2, 6);
    const auto input = randomSignal (4 * fftSize, 7);

    OV::Convolver convolver (fftSize);
    float sink = 0.0f;

    ScopedAllocationCounter allocations;

    for (size_t n = 0; n < input.size (); ++n)
    {
        if (n == input.size () / 3)
            convolver.loadImpulseResponse (taps.data (), (int) taps.size ());

        sink += convolver.process (input[n]);
    }

    EXPECT_EQ (allocations.count (), 0u);
    EXPECT_TRUE (std::isfinite (sink));
}
} // namespace
