// Compiled with AVX2 and FMA enabled (see the build files); nothing here runs unless
// the machine has both. Only template instantiations over the AVX2 types are made
// here, so no code compiled for AVX2 can be picked by the linker for the baseline.

#include "LaneKernelCode.h"

LaneKernels LaneKernels::avx2() noexcept
{
    const auto machine = xsimd::available_architectures();
    if (!(machine.avx2 && machine.fma3_avx2))
        return {};

    LaneKernels kernels;
    kernels.split = &LaneKernelCode::splitQuad<xsimd::batch<double, xsimd::avx2>, xsimd::batch<double, xsimd::sse4_2>>;
    kernels.dynamics = &LaneKernelCode::dynamics<xsimd::batch<float, xsimd::fma3<xsimd::avx2>>>;
    kernels.name = "AVX2";
    return kernels;
}
