#include "dsp/simd/HalfBandKernels.h"

#include "dsp/simd/HalfBandKernelCode.h"

namespace Dovrel
{
namespace
{
    // Four floats exist on every target (SSE2, NEON): four consecutive outputs of a channel.
    using FourLanes = xsimd::make_sized_batch_t<float, 4>;
    // 8 batches measured faster than 4; 11 registers of 16.
    constexpr int fourLaneBatches = 8;
} // namespace

HalfBandKernels HalfBandKernels::baseline() noexcept
{
    HalfBandKernels kernels;
    kernels.upsample = &HalfBandKernelCode::upsample<FourLanes, fourLaneBatches>;
    kernels.downsample = &HalfBandKernelCode::downsample<FourLanes, fourLaneBatches>;
    kernels.name = "baseline";
    return kernels;
}

HalfBandKernels HalfBandKernels::best() noexcept
{
    const auto fast = avx2();
    return fast.upsample != nullptr ? fast : baseline();
}

HalfBandKernels HalfBandKernels::avx2() noexcept
{
#if DOVREL_HAS_AVX2_KERNELS
    if (xsimd::available_architectures().avx2)
        return avx2Unchecked();
#endif
    return {};
}
} // namespace Dovrel
