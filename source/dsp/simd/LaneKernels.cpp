/*
 * Hands out pointers to the lane loops' instantiations; best() takes avx2() when that returned
 * loops, else baseline().
 */
#include "dsp/simd/LaneKernels.h"

#include "dsp/simd/LaneKernelCode.h"

namespace Dovrel
{
LaneKernels LaneKernels::baseline() noexcept
{
    LaneKernels kernels;
    kernels.split = &LaneKernelCode::split<DoubleLanes>;
    kernels.dynamics = &LaneKernelCode::dynamics<FloatLanes>;
    kernels.name = "baseline";
    return kernels;
}

LaneKernels LaneKernels::best() noexcept
{
    const auto fast = avx2();
    return fast.split != nullptr ? fast : baseline();
}

LaneKernels LaneKernels::avx2() noexcept
{
#if DOVREL_HAS_AVX2_KERNELS
    const auto machine = xsimd::available_architectures();
    // The AVX2 unit is entered only when the machine has both AVX2 and FMA; otherwise the empty
    // kernels below send best() to baseline().
    if (machine.avx2 && machine.fma3_avx2)
        return avx2Unchecked();
#endif
    return {};
}
} // namespace Dovrel
