#pragma once

#include "dsp/simd/LaneTypes.h"

#include <cstdint>

namespace Dovrel
{
/** log2 and exp2 for the band detectors' gain computer, on float SIMD lanes.

    log2 is within 1e-6 of the result (or of 1, near 1) over the whole float range,
    exp2 within 2e-6 relative over [-126, 127] (see FastMathTest), and they cost a
    fraction of the general library functions, because they leave out what the
    engine never feeds them: log2 takes positive normal numbers only, exp2 clamps
    its argument to the normal range instead of returning infinity, 0 or NaN. */
namespace FastMath
{
    template <typename F> using IntLanesOf = xsimd::batch<std::int32_t, typename F::arch_type>;

    /** log2 (x) for positive, normal, finite x; anything else gives an unspecified
        finite or non-finite value, to be masked by the caller. */
    template <typename F = FloatLanes> inline F log2 (F x) noexcept
    {
        using IntLanes = IntLanesOf<F>;

        // x = m * 2^e with m in [sqrt (1/2), sqrt (2)), then log2 (m) from the series of
        // atanh: ln (m) = 2 (t + t^3/3 + t^5/5 + t^7/7 + t^9/9), t = (m - 1) / (m + 1).
        const auto bits = xsimd::bitwise_cast<IntLanes> (x);
        const auto shifted = bits - IntLanes (0x3f3504f3); // the bits of sqrt (1/2)
        const auto exponent = shifted >> 23;               // arithmetic shift: floor
        const auto mantissa = xsimd::bitwise_cast<F> (bits - (exponent << 23));

        const auto t = (mantissa - F (1.0f)) / (mantissa + F (1.0f));
        const auto t2 = t * t;
        const auto series =
            F (2.0f) + t2 * (F (2.0f / 3.0f) + t2 * (F (2.0f / 5.0f) + t2 * (F (2.0f / 7.0f) + t2 * F (2.0f / 9.0f))));

        constexpr float log2OfE = 1.44269504089f;
        return xsimd::to_float (exponent) + t * series * F (log2OfE);
    }

    /** 2^x, with x clamped to [-126, 127]. */
    template <typename F = FloatLanes> inline F exp2 (F x) noexcept
    {
        using IntLanes = IntLanesOf<F>;

        x = xsimd::clip (x, F (-126.0f), F (127.0f));

        // 2^x = 2^n * 2^f with n the nearest integer and f in [-0.5, 0.5]; 2^f from its
        // minimax polynomial of degree 6.
        const auto n = xsimd::nearbyint (x);
        const auto f = x - n;
        const auto p =
            F (1.0f) + f * (F (0.693147182f) +
                            f * (F (0.240226507f) +
                                 f * (F (0.0555041087f) +
                                      f * (F (0.00961812911f) + f * (F (0.00133335581f) + f * F (0.000154035304f))))));

        const auto scale = xsimd::bitwise_cast<F> ((xsimd::to_int (n) + IntLanes (127)) << 23);
        return p * scale;
    }
} // namespace FastMath
} // namespace Dovrel
