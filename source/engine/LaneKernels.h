#pragma once

#include <array>

struct BandFrame;

/** The engine's two SIMD inner loops, compiled once for the baseline instruction set
    and, on x86-64, once more for AVX2 with FMA; best() picks the one this machine
    runs. Plain data in and out, so that the loops depend on nothing else. */
struct LaneKernels
{
    /** The crossover filters of a channel pair (see BandSplitter::splitPair). */
    struct SplitJob
    {
        using Coefficients = std::array<double, 5>;
        using State = std::array<double, 4>;

        /** low low-pass, low high-pass, high low-pass, high high-pass, low all-pass. */
        std::array<const Coefficients*, 5> coefficients;

        /** Per section, the state of the left and the right channel: 0/1 low low-pass,
            2/3 low high-pass, 4/5 high low-pass, 6/7 high high-pass, 8 all-pass; the
            second of each pair only at 24 dB/oct. */
        std::array<std::array<State*, 2>, 9> states;

        bool twoSections = true;
        bool threeBands = true;
    };

    /** The settings of the eight dynamics lanes (low L, low R, mid L, mid R, high L,
        high R, two unused) for one block, with the detectors' envelopes, which the
        kernel leaves at their values after the block. Masks are 1 or 0. */
    struct DynamicsJob
    {
        alignas (32) std::array<float, 8> inputGain, attack, release;
        alignas (32) std::array<float, 8> thresholdBottom, thresholdTop;
        alignas (32) std::array<float, 8> slopeBottom, slopeTop; // 1 / ratio
        alignas (32) std::array<float, 8> outputOffsetDb, bandGainDb, linearGain, outputGain;
        alignas (32) std::array<float, 8> silenced, bypassed;
        alignas (32) std::array<float, 8> envelope;

        /** Outputs: the highest detected level and reported output level per lane, in
            dB, -infinity for a lane that reported nothing. */
        alignas (32) std::array<float, 8> peakInput, peakOutput;
    };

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
