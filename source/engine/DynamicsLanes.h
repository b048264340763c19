#pragma once

#include "dsp/DynamicsProcessor.h"
#include "dsp/simd/LaneKernels.h"
#include "dsp/simd/LaneTypes.h"

#include <array>

namespace Dovrel
{
/** Runs the three bands' dynamics processors for a channel pair side by side, the
    six band-channel combinations as SIMD lanes, over frames from the band split.

    The processors stay the owners of everything: settings, derived gains, detector
    coefficients and envelopes are read from them at the start of a block and the
    envelopes written back at its end, so the per-sample DynamicsProcessor::process
    and this give the same result and can take turns on the same state. Levels are
    gathered as the highest of the block instead of being reported per sample. */
class DynamicsLanes
{
public:
    /** Highest detected (input) and reported output level of each band over a block,
        in dB, or -infinity when the band reported nothing. */
    struct Peaks
    {
        std::array<float, 3> input, output;
    };

    /** The gain computers' values while they glide: each band's values at the first
        sample and what they gain per sample. */
    struct Glide
    {
        std::array<DynamicsProcessor::ComputerValues, 3> start, step;
    };

    /** Processes the frames in place and blends every band with its input by mix:
        a lane leaves as mix * processed + (1 - mix) * band, exactly the processed
        band at mix >= 1. gainScale[b] multiplies band b's processed signal per
        sample (the gliding band gain, 1 at rest). The right lanes read and write
        the processors' detectors of firstChannel + 1 when withRight is set and that
        channel exists; otherwise they are silent and touch nothing. With a
        glide, the gain computers run on its values instead of the configured ones. */
    static Peaks process (const LaneKernels& kernels, const std::array<DynamicsProcessor*, 3>& processors,
                          int firstChannel, bool withRight, BandFrame* frames, int numSamples, const float* mix,
                          const std::array<const float*, 3>& gainScale, const Glide* glide = nullptr) noexcept;
};
} // namespace Dovrel
