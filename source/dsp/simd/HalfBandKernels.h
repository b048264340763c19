#pragma once

namespace Dovrel
{
/** The half-band oversampler's two inner loops, compiled once for the baseline
    instruction set (four-float batches) and, on x86-64, once more for AVX2
    (eight-float batches, without FMA); best() picks the one this machine runs. Both
    give the same floats: every output adds its taps in the same order, whatever the
    batch width, and no multiply is fused with its add, so the sums round as JUCE's.

    A filter is the phase of a half-band FIR that is not trivial, folded: taps[p]
    multiplies the sum of the samples p and 2 * half + 1 - p after the first of the
    history, p = 0 .. half. */
struct HalfBandKernels
{
    /** For i in [0, count): out[2i] = the folded sum over history + i, and
        out[2i + 1] = centre * history[i + half + 1], the centre tap alone. */
    using UpsampleFunction = void (*) (const float* history, const float* taps, int half, float centre, int count,
                                       float* out) noexcept;

    /** For i in [0, count): out[i] = the folded sum over even + i, plus centre * odd[i]. */
    using DownsampleFunction = void (*) (const float* even, const float* odd, const float* taps, int half, float centre,
                                         int count, float* out) noexcept;

    UpsampleFunction upsample = nullptr;
    DownsampleFunction downsample = nullptr;
    const char* name = "";

    /** The loops for the instruction set every build target has (SSE2, NEON). */
    static HalfBandKernels baseline() noexcept;

    /** The fastest loops this machine can run. */
    static HalfBandKernels best() noexcept;

    /** The AVX2 loops, or nullptr-filled kernels where the build or the machine has none. */
    static HalfBandKernels avx2() noexcept;

private:
    /** Lives in the AVX2 unit and may use AVX2 itself: called only after the check. */
    static HalfBandKernels avx2Unchecked() noexcept;
};
} // namespace Dovrel
