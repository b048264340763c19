/*
 * Runs a whole block through a ProcessingChain one sample at a time, on the chain's own splitter,
 * processors, detectors and meters. For each planned segment, process() first moves the splitter's
 * cutoffs and then walks every channel through processSample(). processSample() applies the input
 * gain, stage 0, the three-band split with each band's dynamics and dry/wet blend, stage 1 and the
 * output gain. Three ReferenceDynamics wrappers are built per call, and each raises its band's
 * input and output peaks in chain.levels. The pre- and post-split swings are published only for
 * the channel equal to meterChannel.
 */
#include "ReferenceChain.h"
#include "ReferenceDynamics.h"
#include "ReferenceSplitter.h"

namespace Dovrel
{
namespace
{
    using ComputerValues = DynamicsProcessor::ComputerValues;

    // advance() steps exactly these fields; a ComputerValues field left off this list keeps its
    // start value for the whole glide.
    constexpr float ComputerValues::*computerFields[] = {
        &ComputerValues::inputGain,       &ComputerValues::attack,         &ComputerValues::release,
        &ComputerValues::thresholdBottom, &ComputerValues::thresholdTop,   &ComputerValues::slopeBottom,
        &ComputerValues::slopeTop,        &ComputerValues::outputOffsetDb, &ComputerValues::outputGain};

    /** One sample further along a glide: exactly the kernels' step. */
    void advance (std::array<ComputerValues, 3>& values, const std::array<ComputerValues, 3>& step) noexcept
    {
        // b indexes the low, mid and high bands in the same order processSample() passes v[0],
        // v[1] and v[2].
        for (size_t b = 0; b < 3; ++b)
            for (auto field : computerFields)
                values[b].*field += step[b].*field;
    }

    // How far a stage's input swings below and above zero, for the curve display.
    void publishSwing (float x, OV::EnvelopeDetector& negative, OV::EnvelopeDetector& positive,
                       std::atomic<float>& negativeLevel, std::atomic<float>& positiveLevel) noexcept
    {
        // Only the part of x in [-1, 0] reaches the negative detector, and its result is stored
        // negated; a positive sample counts as 0 there. Relaxed stores are used because only the
        // latest value matters to the reader.
        negativeLevel.store (-negative.processSample (juce::jlimit (-1.0f, 0.0f, x)), std::memory_order_relaxed);
        positiveLevel.store (positive.processSample (juce::jlimit (0.0f, 1.0f, x)), std::memory_order_relaxed);
    }
} // namespace

void ReferenceChain::process (ProcessingChain& chain, juce::dsp::AudioBlock<float> block,
                              const ProcessingChain::Ramps& ramps, int meterChannel) noexcept
{
    // Channels beyond the chain's own count are left exactly as they came in.
    const auto numChannels = std::min ((int) block.getNumChannels(), chain.numChannels);

    // Each band reports the levels of every sample to the chain's meters.
    auto& levels = chain.levels;
    // The inner lambda captures the atomic by reference, so each band writes straight into
    // chain.levels and no copy is made.
    const auto raise = [] (std::atomic<float>& peak)
    { return [&peak] (float level) { EngineLevels::raisePeak (peak, level); }; };
    std::array<ReferenceDynamics, 3> bands{
        ReferenceDynamics{chain.lowDynamics, raise (levels.low.inputLevel), raise (levels.low.outputLevel)},
        ReferenceDynamics{chain.midDynamics, raise (levels.mid.inputLevel), raise (levels.mid.outputLevel)},
        ReferenceDynamics{chain.highDynamics, raise (levels.high.inputLevel), raise (levels.high.outputLevel)}};

    // In linear phase the split starts and stops at the block's start on every channel.
    if (chain.linearPhase && block.getNumSamples() > 0)
        chain.bandsSkipped = chain.allBandsBypassed;

    // Each segment covers samples [start, end) of the block. Its cutoffs are set once before any
    // channel runs, so every channel in a segment splits at the same crossover.
    for (int i = 0; i < chain.numSegments; ++i)
    {
        const auto& segment = chain.segments[(size_t) i];
        chain.splitter.moveCutoffs (segment.lowCutoff, segment.highCutoff);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* samples = block.getChannelPointer ((size_t) c);
            const auto metered = c == meterChannel;
            // Each channel gets a fresh copy of the glide's start values, so every channel replays
            // the same trajectory.
            auto values = segment.glide.start;

            for (int n = segment.start; n < segment.end; ++n)
            {
                // A null pointer selects the overload of ReferenceDynamics::process that reads the
                // processors' configured settings.
                samples[n] = processSample (chain, bands, samples[n], c, n, ramps, metered,
                                            segment.dynamicsGlide ? &values : nullptr);
                // The values are stepped after the sample, so sample start + k sees start +
                // k·step. For example, with an attack of 0.9 and a step of 0.001, the third sample
                // (k = 2) uses 0.902.
                if (segment.dynamicsGlide)
                    advance (values, segment.glide.step);
            }
        }
    }
}

float ReferenceChain::processSample (ProcessingChain& chain, std::array<ReferenceDynamics, 3>& dynamics, float sample,
                                     int channel, int n, const ProcessingChain::Ramps& ramps, bool metered,
                                     const BandValues* glidingValues) noexcept
{
    auto& levels = chain.levels;
    // The ramps are indexed by the absolute sample index n in the block, not by the offset within
    // the segment.
    auto x = sample * ramps.inputGain[n];
    const auto mix = ramps.mix[n];

    // The pre swing is taken after the input gain but before stage 0.
    if (metered)
        publishSwing (x, chain.preNegativeDetector, chain.prePositiveDetector, levels.preLevelNegative,
                      levels.preLevelPositive);

    if (chain.stageRuns (0, ramps))
        x = chain.processStageSample (0, x, n, ramps);

    // While the bands are skipped, x bypasses both the split and the dynamics and reaches stage 1
    // unchanged.
    if (!chain.bandsSkipped)
    {
        std::array<float, 3> bands{};
        ReferenceSplitter::splitSample (chain.splitter, channel, x, bands.data());

        // At a mix of 1 or more the processed sample is returned exactly, with no blending
        // arithmetic. At a mix of 0.25 the result is 0.75·band + 0.25·processed.
        const auto blend = [mix] (float band, float processed)
        { return mix >= 1.0f ? processed : (1.0f - mix) * band + mix * processed; };

        auto& [low, mid, high] = dynamics;

        if (glidingValues != nullptr)
        {
            const auto& v = *glidingValues;
            // Each band is blended with its own dry split signal before the three are summed. The
            // band's gain ramp at n goes in as gainScale.
            x = blend (bands[0], low.process (bands[0], channel, ramps.bandGain[0][n], v[0])) +
                blend (bands[1], mid.process (bands[1], channel, ramps.bandGain[1][n], v[1])) +
                blend (bands[2], high.process (bands[2], channel, ramps.bandGain[2][n], v[2]));
        }
        else
        {
            x = blend (bands[0], low.process (bands[0], channel, ramps.bandGain[0][n])) +
                blend (bands[1], mid.process (bands[1], channel, ramps.bandGain[1][n])) +
                blend (bands[2], high.process (bands[2], channel, ramps.bandGain[2][n]));
        }
    }

    // The split stops one sample after all bands are bypassed.
    chain.bandsSkipped = chain.allBandsBypassed;

    // The post swing is taken after the bands are summed and before stage 1.
    if (metered)
        publishSwing (x, chain.postNegativeDetector, chain.postPositiveDetector, levels.postLevelNegative,
                      levels.postLevelPositive);

    if (chain.stageRuns (1, ramps))
        x = chain.processStageSample (1, x, n, ramps);

    return x * ramps.outputGain[n];
}
} // namespace Dovrel
