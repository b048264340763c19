#pragma once

#include <xsimd/xsimd.hpp>

#include <array>

namespace Dovrel
{
/** The SIMD widths the engine's inner loops are written for: two doubles (the
    crossover filters of a channel pair) and four floats (the band detectors of a
    channel pair). Both exist on every target the plug-in is built for (SSE2 on
    x86-64, NEON on ARM64). */
using DoubleLanes = xsimd::make_sized_batch_t<double, 2>;
using FloatLanes = xsimd::make_sized_batch_t<float, 4>;

/** One sample of a channel pair after the band split, laid out as lanes: low L,
    low R, mid L, mid R, high L, high R and two unused lanes that stay 0. */
struct alignas (16) BandFrame
{
    std::array<float, 8> lanes;

    static constexpr int laneOf (int band, int channel) noexcept { return 2 * band + channel; }
};
} // namespace Dovrel
