/*
 * Chooses the SIMD loops. The baseline splits in double lanes and runs dynamics in float lanes;
 * best() takes the AVX2 set whenever it has a split.
 */
#include "LaneKernels.h"

#include "LaneKernelCode.h"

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

#if !DOVREL_HAS_AVX2_KERNELS
// Without the AVX2 unit, empty kernels, which best() passes over.
LaneKernels LaneKernels::avx2() noexcept
{
    return {};
}
#endif
