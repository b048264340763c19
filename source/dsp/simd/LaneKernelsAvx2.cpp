// Compiled with AVX2 and FMA enabled (see the build files); nothing here runs unless
// the machine has both, which LaneKernels::avx2() checks in baseline code before it
// calls in. Only template instantiations over the AVX2 types are made here, so no
// code compiled for AVX2 can be picked by the linker for the baseline.

#include "dsp/simd/LaneKernels.h"

#include "dsp/simd/LaneKernelCode.h"

namespace Dovrel
{
LaneKernels LaneKernels::avx2Unchecked() noexcept
{
    LaneKernels kernels;
    kernels.split = &LaneKernelCode::splitQuad<xsimd::batch<double, xsimd::avx2>, xsimd::batch<double, xsimd::sse4_2>>;
    kernels.dynamics = &LaneKernelCode::dynamics<xsimd::batch<float, xsimd::fma3<xsimd::avx2>>>;
    kernels.name = "AVX2";
    return kernels;
}
} // namespace Dovrel
