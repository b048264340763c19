/*
 * Checks the real-input FFT in four ways: against a discrete Fourier transform summed directly;
 * that forward then inverse gives back the signal; that the split real/imaginary overloads match
 * the interleaved spectrum exactly; and that a moved instance still works. The sizes are all even
 * and include the non-powers of two 126 and 130. Each test copies samples into timeData(), calls
 * forward() and only then reads spectrum(), which has getNumBins() = size / 2 + 1 bins. inverse()
 * writes its result back into timeData().
 */
#include "DSP/RealFft.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace RealFftTest
{
// Uniform samples in [-1, 1) from a fixed seed, so every run sees the same signal; each test
// passes its own seed.
std::vector<float> randomSignal (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) length);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

struct SizeCase
{
    int size;
};

class RealFftSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (RealFftSizes, ForwardEqualsTheDiscreteFourierTransform)
{
    const auto size = GetParam().size;
    const auto signal = randomSignal (size, 1);

    OV::RealFft fft (size);
    ASSERT_EQ (fft.getNumBins(), size / 2 + 1);
    std::copy (signal.begin(), signal.end(), fft.timeData());
    fft.forward();

    // The reference is summed in double, so its own rounding stays far below the float transform's
    // tolerance.
    const auto twoPi = 6.283185307179586476925;

    // Each bin k sums x[n]·e^(−2πikn/N) over all N samples, an O(N²) loop: for N = 4096 that is
    // 2049 × 4096 terms.
    for (int k = 0; k < fft.getNumBins(); ++k)
    {
        std::complex<double> expected;
        for (int n = 0; n < size; ++n)
            expected += (double) signal[(size_t) n] * std::polar (1.0, -twoPi * k * n / size);

        // Float error grows with the transform length, so the tolerance scales with sqrt(size):
        // about 1.4e-5 at size 2 and 6.4e-4 at size 4096.
        const auto tolerance = 1.0e-5 * std::sqrt ((double) size);
        ASSERT_NEAR (fft.spectrum()[k].real(), expected.real(), tolerance) << "bin " << k;
        ASSERT_NEAR (fft.spectrum()[k].imag(), expected.imag(), tolerance) << "bin " << k;
    }
}

TEST_P (RealFftSizes, InverseReturnsSizeTimesTheSignalWithoutAllocating)
{
    const auto size = GetParam().size;
    const auto signal = randomSignal (size, 2);

    OV::RealFft fft (size);
    std::copy (signal.begin(), signal.end(), fft.timeData());

    // The counter opens after construction and copying, so it covers only the forward and inverse
    // pair.
    ScopedAllocationCounter allocations;
    fft.forward();
    fft.inverse();
    EXPECT_EQ (allocations.count(), 0u);

    // The inverse is unnormalised and returns size times the input, so each sample is divided by
    // size before the comparison.
    for (int n = 0; n < size; ++n)
        ASSERT_NEAR (fft.timeData()[n] / (float) size, signal[(size_t) n], 1.0e-6f) << "sample " << n;
}

TEST_P (RealFftSizes, SplitBinsAreTheInterleavedOnesBitForBit)
{
    const auto size = GetParam().size;
    const auto signal = randomSignal (size, 3);
    OV::RealFft interleaved (size), split (size);
    const auto bins = (size_t) interleaved.getNumBins();
    std::vector<float> real (bins), imag (bins);

    std::copy (signal.begin(), signal.end(), interleaved.timeData());
    std::copy (signal.begin(), signal.end(), split.timeData());
    interleaved.forward();
    // ASSERT_EQ with no tolerance: both overloads must do the same arithmetic, not merely come
    // close.
    split.forward (real.data(), imag.data());
    for (size_t k = 0; k < bins; ++k)
    {
        ASSERT_EQ (real[k], interleaved.spectrum()[k].real()) << "bin " << k;
        ASSERT_EQ (imag[k], interleaved.spectrum()[k].imag()) << "bin " << k;
    }

    interleaved.inverse();
    // The split arrays still hold this instance's forward output, so both inverses start from
    // identical bins.
    split.inverse (real.data(), imag.data());
    for (int n = 0; n < size; ++n)
        ASSERT_EQ (split.timeData()[n], interleaved.timeData()[n]) << "sample " << n;
}

INSTANTIATE_TEST_SUITE_P (RealFft, RealFftSizes,
                          ::testing::Values (SizeCase{2}, SizeCase{8}, SizeCase{126}, SizeCase{128}, SizeCase{130},
                                             SizeCase{1024}, SizeCase{4096}),
                          [] (const auto& testInfo) { return "size" + std::to_string (testInfo.param.size); });

TEST (RealFft, MovedInstanceKeepsTransforming)
{
    OV::RealFft original (16);
    auto moved = std::move (original);

    std::fill (moved.timeData(), moved.timeData() + 16, 1.0f);
    moved.forward();

    // A signal of all ones puts all its energy at DC: bin 0 is the sum of the 16 ones, and every
    // other bin, bin 3 for example, is zero.
    EXPECT_FLOAT_EQ (moved.spectrum()[0].real(), 16.0f);
    EXPECT_FLOAT_EQ (std::abs (moved.spectrum()[3]), 0.0f);
}
} // namespace RealFftTest
