#pragma once

#include "ReferenceDynamics.h"
#include "engine/ProcessingChain.h"

#include <array>

namespace Dovrel
{
/** The chain's per-sample reference model: every sample through the input stage, the
    band split, the three dynamics processors and the output stage one at a time, on
    the chain's own state (the segments and crossovers planned for the block, the
    splitter, the processors, the detectors, the levels). The lanes path gives the same
    up to rounding; the tests put this in its place with
    ProcessingChain::setReferencePath (&ReferenceChain::process). */
class ReferenceChain
{
public:
    static void process (ProcessingChain& chain, juce::dsp::AudioBlock<float> block,
                         const ProcessingChain::Ramps& ramps, int meterChannel) noexcept;

private:
    using BandValues = ProcessingChain::BandValues;

    static float processSample (ProcessingChain& chain, std::array<ReferenceDynamics, 3>& dynamics, float x,
                                int channel, int n, const ProcessingChain::Ramps& ramps, bool metered,
                                const BandValues* glidingValues) noexcept;
};
} // namespace Dovrel
