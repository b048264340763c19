// Compiled with AVX2 but without FMA, and with contraction off (see the build files):
// a multiply fused with its add rounds once where JUCE's oversampler rounds twice,
// and the oversampler gives JUCE's floats. Nothing here runs unless the machine has
// AVX2, which HalfBandKernels::avx2() checks in baseline code before it calls in.
// Only template instantiations over the AVX2 batch are made here, so no code compiled
// for AVX2 can be picked by the linker for the baseline.

#include "dsp/simd/HalfBandKernels.h"

#include "dsp/simd/HalfBandKernelCode.h"

#include <immintrin.h>

namespace Dovrel
{
namespace
{
    // Eight consecutive outputs of a channel.
    using EightLanes = xsimd::batch<float, xsimd::avx2>;
    // As many registers as the four-float loop's: 8 sums, the tap and two loads of 16.
    constexpr int eightLaneBatches = 8;
} // namespace

// AVX's unpacks interleave within each 128-bit half (e0 o0 e1 o1 | e4 o4 e5 o5), so
// the halves of both unpacks are put back in order across them.
template <> struct HalfBandKernelCode::Interleave<EightLanes>
{
    static void store (const EightLanes& even, const EightLanes& odd, float* out) noexcept
    {
        const auto low = _mm256_unpacklo_ps (even, odd);  // e0 o0 e1 o1 | e4 o4 e5 o5
        const auto high = _mm256_unpackhi_ps (even, odd); // e2 o2 e3 o3 | e6 o6 e7 o7
        _mm256_storeu_ps (out, _mm256_permute2f128_ps (low, high, 0x20));
        _mm256_storeu_ps (out + 8, _mm256_permute2f128_ps (low, high, 0x31));
    }
};

HalfBandKernels HalfBandKernels::avx2Unchecked() noexcept
{
    HalfBandKernels kernels;
    kernels.upsample = &HalfBandKernelCode::upsample<EightLanes, eightLaneBatches>;
    kernels.downsample = &HalfBandKernelCode::downsample<EightLanes, eightLaneBatches>;
    kernels.name = "AVX2";
    return kernels;
}
} // namespace Dovrel
