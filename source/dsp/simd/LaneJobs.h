#pragma once

#include <array>

namespace Dovrel
{
// The plain data the LaneKernels loops read and write.

/** The crossover filters of a channel pair (see BandSplitter::splitPair). */
struct LaneSplitJob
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
struct LaneDynamicsJob
{
    alignas (32) std::array<float, 8> inputGain, attack, release;
    alignas (32) std::array<float, 8> thresholdBottom, thresholdTop;
    alignas (32) std::array<float, 8> slopeBottom, slopeTop; // 1 / ratio
    alignas (32) std::array<float, 8> outputOffsetDb, bandGainDb, linearGain, outputGain;
    alignas (32) std::array<float, 8> silenced, bypassed;
    alignas (32) std::array<float, 8> envelope;

    /** While the settings glide, what each of them gains per sample (the value above
        is the first sample's); nothing is read from these when gliding is false. */
    bool gliding = false;
    alignas (32) std::array<float, 8> inputGainStep, attackStep, releaseStep;
    alignas (32) std::array<float, 8> thresholdBottomStep, thresholdTopStep;
    alignas (32) std::array<float, 8> slopeBottomStep, slopeTopStep;
    alignas (32) std::array<float, 8> outputOffsetDbStep, outputGainStep;

    /** Outputs: the highest detected level and reported output level per lane, in
        dB, -infinity for a lane that reported nothing. */
    alignas (32) std::array<float, 8> peakInput, peakOutput;
};
} // namespace Dovrel
