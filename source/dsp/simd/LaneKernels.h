#pragma once

#include "dsp/simd/LaneJobs.h"

#include <array>

namespace Dovrel
{
struct BandFrame;

/** The engine's two SIMD inner loops, compiled once for the baseline instruction set
    and, on x86-64, once more for AVX2 with FMA; best() picks the one this machine
    runs. Plain data in and out, so that the loops depend on nothing else. */
struct LaneKernels
{
    using SplitJob = LaneSplitJob;
    using DynamicsJob = LaneDynamicsJob;

    using SplitFunction = void (*) (const SplitJob&, const float* left, const float* right, int numSamples,
                                    BandFrame* frames) noexcept;

    /** Processes the frames in place, blends each lane with its input by mix[n]
        (exactly the processed lane at mix >= 1) and scales the processed lanes of
        band b by gainScale[b][n]. */
    using DynamicsFunction = void (*) (DynamicsJob&, BandFrame* frames, int numSamples, const float* mix,
                                       const std::array<const float*, 3>& gainScale) noexcept;

    SplitFunction split = nullptr;
    DynamicsFunction dynamics = nullptr;
    const char* name = "";

    /** The loops for the instruction set every build target has (SSE2, NEON). */
    static LaneKernels baseline() noexcept;

    /** The fastest loops this machine can run. */
    static LaneKernels best() noexcept;

    /** The AVX2 loops, or nullptr-filled kernels where the build or the machine has none. */
    static LaneKernels avx2() noexcept;

private:
    /** Lives in the AVX2 unit and may use AVX2 itself: called only after the check. */
    static LaneKernels avx2Unchecked() noexcept;
};
} // namespace Dovrel
