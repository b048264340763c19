#include <gtest/gtest.h>

#include "dsp/simd/FastMath.h"

#include <cmath>

using namespace Dovrel;

namespace FastMathTest
{
/** The four lanes of a batch for one input, spread a little so that every lane is checked. */
template <typename Function> std::array<float, 4> evaluate (Function function, std::array<float, 4> inputs)
{
    alignas (16) std::array<float, 4> out{};
    function (FloatLanes::load_unaligned (inputs.data())).store_aligned (out.data());
    return out;
}

// Across every power of two a level can take and finely within each octave, against
// double-precision log2: within a millionth of an octave, or of the result where that
// is larger (float itself holds a log2 near 126 only to 8e-6).
TEST (FastMath, Log2IsWithinAMillionth)
{
    double worst = 0.0;
    for (double x = 1.2e-38; x < 1.0e38; x *= 1.0009765625)
    {
        const auto base = (float) x;
        const std::array<float, 4> inputs{base, std::nextafter (base, 2.0f * base), base * 1.25f, base * 1.5f};
        const auto got = evaluate ([] (FloatLanes v) { return FastMath::log2 (v); }, inputs);
        for (size_t i = 0; i < 4; ++i)
        {
            const auto expected = std::log2 ((double) inputs[i]);
            worst = std::max (worst, std::abs ((double) got[i] - expected) / std::max (1.0, std::abs (expected)));
        }
    }
    EXPECT_LT (worst, 1.0e-6);
}

// Over the whole range the gain computer uses and beyond, relative to double-precision exp2.
TEST (FastMath, Exp2IsWithinTwoMillionthsRelative)
{
    double worst = 0.0;
    for (double x = -126.0; x <= 127.0; x += 0.000977)
    {
        const auto base = (float) x;
        const std::array<float, 4> inputs{base, base + 0.25f, base + 0.5f, base + 0.75f};
        const auto got = evaluate ([] (FloatLanes v) { return FastMath::exp2 (v); }, inputs);
        for (size_t i = 0; i < 4; ++i)
        {
            const auto clamped = std::clamp ((double) inputs[i], -126.0, 127.0);
            const auto expected = std::exp2 (clamped);
            worst = std::max (worst, std::abs ((double) got[i] - expected) / expected);
        }
    }
    EXPECT_LT (worst, 2.0e-6);
}

TEST (FastMath, Exp2ClampsInsteadOfOverflowing)
{
    const auto got = evaluate ([] (FloatLanes v) { return FastMath::exp2 (v); }, {-1000.0f, -127.0f, 128.0f, 1000.0f});
    EXPECT_EQ (got[0], std::exp2 (-126.0f));
    EXPECT_EQ (got[1], std::exp2 (-126.0f));
    EXPECT_NEAR (got[2], std::exp2 (127.0f), 1.0e-6 * std::exp2 (127.0));
    EXPECT_TRUE (std::isfinite (got[3]));
}
} // namespace FastMathTest
