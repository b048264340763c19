#pragma once

#include "dsp/BandSplitter.h"

namespace Dovrel
{
/** The band split's per-sample reference model: one sample of one channel at a time
    through a BandSplitter's own coefficients, filter states, convolvers and delay
    lines (read as its friend), in double per section as the lanes compute. The
    splitter's splitPair() gives the same samples. */
class ReferenceSplitter
{
public:
    /** Filters one sample of one channel into bands[0..2] (low, mid, high). Bands
        that the current band count does not produce are set to 0. */
    static void splitSample (BandSplitter& splitter, int channel, float input, float* bands) noexcept;

private:
    static void splitIIR (BandSplitter& splitter, int channel, float x, float* bands) noexcept;
    static void splitLinearPhase (BandSplitter& splitter, int channel, float x, float* bands) noexcept;
};
} // namespace Dovrel
