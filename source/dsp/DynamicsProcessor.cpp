/*
 * Turns one band's settings and ratio pairs into the values the gain computer runs on. reset()
 * builds one detector per channel, setTimes() updates their times each block, and configure()
 * stores the depth-scaled ratios and gains in working. configuredValues() packs working with one
 * detector's coefficients. valuesFor() repeats configure()'s arithmetic for any thresholds, depth,
 * gains and times, so a glide ends on the steady values.
 */
#include "dsp/DynamicsProcessor.h"
#include "dsp/GainMath.h"
#include "parameters/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace Dovrel
{
namespace
{
    // Per block only, so the exact pow is affordable here.
    float decibelsToGain (float decibels) noexcept
    {
        // Levels below minimumGainDb are raised to it first, so -120 dB becomes the gain of -96
        // dB.
        return gainForDecibels (std::max (DynamicsProcessor::minimumGainDb, decibels));
    }

    // Computed in double so that depth 0 gives exactly 1 and depth 1 exactly the base
    // ratio: in float, (r - 1) + 1 does not round-trip for ratios below 0.25.
    float ratioForDepth (float ratio, float depth) noexcept
    {
        // Blends from ratio 1 at depth 0 to the full ratio at depth 1; e.g. ratio 4.17 at depth
        // 0.5 gives 4.17 / (0.5 * 3.17 + 1) ≈ 1.61.
        const auto slack = 1.0 - (double) depth;
        return (float) ((double) ratio / (slack * ((double) ratio - 1.0) + 1.0));
    }
} // namespace

DynamicsProcessor::DynamicsProcessor (const BandSettings* settingsToUse) : settings (settingsToUse) {}

void DynamicsProcessor::reset (float sampleRate, int numChannels, float attackMs, float releaseMs)
{
    OV::EnvelopeDetector detector;
    // One detector is prepared once and copied to every channel; a negative numChannels leaves no
    // detectors.
    detector.prepare (sampleRate, attackMs, releaseMs, true, true);
    detectors.assign ((size_t) std::max (0, numChannels), detector);
}

void DynamicsProcessor::clearEnvelopes() noexcept
{
    for (auto& detector : detectors)
        detector.envelope = 0.0f;
}

void DynamicsProcessor::setTimes (float attackMs, float releaseMs) noexcept
{
    for (auto& detector : detectors)
    {
        detector.setTimes (attackMs, releaseMs);
        // Every call sets the RMS and decibel modes again along with the new times.
        detector.outputDecibels = true;
        detector.rms = true;
    }
}

void DynamicsProcessor::setRatios (float newRatioBottom, float newRatioTop, float newExpansionRatioBottom,
                                   float newExpansionRatioTop) noexcept
{
    ratioBottom = newRatioBottom;
    ratioTop = newRatioTop;
    expansionRatioBottom = newExpansionRatioBottom;
    expansionRatioTop = newExpansionRatioTop;
}

void DynamicsProcessor::configure() noexcept
{
    const auto& s = *settings;

    // The expansion flag picks the expansion ratio pair instead of the compression pair.
    const auto baseBottom = s.expansion ? expansionRatioBottom : ratioBottom;
    const auto baseTop = s.expansion ? expansionRatioTop : ratioTop;
    working.effectiveRatioBottom = ratioForDepth (baseBottom, s.depth);
    working.effectiveRatioTop = ratioForDepth (baseTop, s.depth);

    // Depth scales the detector gain and output offset, so depth 0 gives 0 dB and a gain of 1.
    working.detectorGainDb = s.depth * s.detectorGainDb;
    working.inputGain = decibelsToGain (working.detectorGainDb);

    working.outputOffsetDb = s.depth * s.outputOffsetDb;
    working.outputGain = decibelsToGain (working.outputOffsetDb);

    // The band gain is the setting scaled by the gainLow parameter's displayMax.
    working.bandGainDb = describe (ParameterIndex::gainLow).displayMax * s.gain;
}

DynamicsProcessor::ComputerValues DynamicsProcessor::valuesFor (float thresholdBottomDb, float thresholdTopDb,
                                                                float depth, float detectorGainDb, float outputOffsetDb,
                                                                float attackMs, float releaseMs) const noexcept
{
    const auto& s = *settings;
    // Before reset() there are no detectors, so 44100 Hz stands in when computing the time
    // coefficients.
    const auto rate = detectors.empty() ? 44100.0f : detectors.front().sampleRate;
    const auto scaledDetectorGainDb = depth * detectorGainDb;
    const auto scaledOutputOffsetDb = depth * outputOffsetDb;

    ComputerValues values;
    values.inputGain = decibelsToGain (scaledDetectorGainDb);
    values.attack = OV::EnvelopeDetector::coefficientFor (attackMs, rate);
    values.release = OV::EnvelopeDetector::coefficientFor (releaseMs, rate);
    values.thresholdBottom = thresholdBottomDb;
    values.thresholdTop = thresholdTopDb;
    // The slope is the reciprocal of the effective ratio: ratio 4.17 at depth 1 gives about 0.24.
    values.slopeBottom = 1.0f / ratioForDepth (s.expansion ? expansionRatioBottom : ratioBottom, depth);
    values.slopeTop = 1.0f / ratioForDepth (s.expansion ? expansionRatioTop : ratioTop, depth);
    values.outputOffsetDb = scaledOutputOffsetDb;
    values.outputGain = decibelsToGain (scaledOutputOffsetDb);
    return values;
}

DynamicsProcessor::ComputerValues DynamicsProcessor::configuredValues (int channel) const noexcept
{
    const auto& s = *settings;
    // channel must be below getNumChannels(); it is not checked.
    const auto& detector = detectors[(size_t) channel];
    const auto& w = working;
    return {w.inputGain,    detector.attackCoefficient,    detector.releaseCoefficient, s.thresholdBottom,
            s.thresholdTop, 1.0f / w.effectiveRatioBottom, 1.0f / w.effectiveRatioTop,  w.outputOffsetDb,
            w.outputGain};
}
} // namespace Dovrel
