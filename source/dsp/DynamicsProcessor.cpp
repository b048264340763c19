#include "dsp/DynamicsProcessor.h"
#include "dsp/GainMath.h"
#include "parameters/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Dovrel
{
namespace
{
    // Per block only, so the exact pow is affordable here.
    float decibelsToGain (float decibels) noexcept
    {
        return gainForDecibels (std::max (DynamicsProcessor::minimumGainDb, decibels));
    }

    // Computed in double so that depth 0 gives exactly 1 and depth 1 exactly the base
    // ratio: in float, (r - 1) + 1 does not round-trip for ratios below 0.25.
    float ratioForDepth (float ratio, float depth) noexcept
    {
        const auto slack = 1.0 - (double) depth;
        return (float) ((double) ratio / (slack * ((double) ratio - 1.0) + 1.0));
    }
} // namespace

DynamicsProcessor::DynamicsProcessor (BandSettings* settingsToUse, std::function<void (float)> inputLevelCallback,
                                      std::function<void (float)> outputLevelCallback)
    : settings (settingsToUse),
      onInputLevel (std::move (inputLevelCallback)),
      onOutputLevel (std::move (outputLevelCallback))
{
}

void DynamicsProcessor::reset (float sampleRate, int numChannels, float attackMs, float releaseMs)
{
    OV::EnvelopeDetector detector;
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
    auto& s = *settings;

    const auto baseBottom = s.expansion ? expansionRatioBottom : ratioBottom;
    const auto baseTop = s.expansion ? expansionRatioTop : ratioTop;
    effectiveRatioBottom = ratioForDepth (baseBottom, s.depth);
    effectiveRatioTop = ratioForDepth (baseTop, s.depth);

    s.detectorGainDb = s.depth * s.detectorGainDb;
    inputGain = decibelsToGain (s.detectorGainDb);

    s.outputOffsetDb = s.depth * s.outputOffsetDb;
    outputGain = decibelsToGain (s.outputOffsetDb);

    bandGainDb = describe (ParameterIndex::gainLow).displayMax * s.gain;
}

DynamicsProcessor::ComputerValues DynamicsProcessor::valuesFor (float thresholdBottomDb, float thresholdTopDb,
                                                                float depth, float detectorGainDb, float outputOffsetDb,
                                                                float attackMs, float releaseMs) const noexcept
{
    const auto& s = *settings;
    const auto rate = detectors.empty() ? 44100.0f : detectors.front().sampleRate;
    const auto scaledDetectorGainDb = depth * detectorGainDb;
    const auto scaledOutputOffsetDb = depth * outputOffsetDb;

    ComputerValues values;
    values.inputGain = decibelsToGain (scaledDetectorGainDb);
    values.attack = OV::EnvelopeDetector::coefficientFor (attackMs, rate);
    values.release = OV::EnvelopeDetector::coefficientFor (releaseMs, rate);
    values.thresholdBottom = thresholdBottomDb;
    values.thresholdTop = thresholdTopDb;
    values.slopeBottom = 1.0f / ratioForDepth (s.expansion ? expansionRatioBottom : ratioBottom, depth);
    values.slopeTop = 1.0f / ratioForDepth (s.expansion ? expansionRatioTop : ratioTop, depth);
    values.outputOffsetDb = scaledOutputOffsetDb;
    values.outputGain = decibelsToGain (scaledOutputOffsetDb);
    return values;
}

DynamicsProcessor::ComputerValues DynamicsProcessor::configuredValues (int channel) const noexcept
{
    const auto& s = *settings;
    const auto& detector = detectors[(size_t) channel];
    return {inputGain,      detector.attackCoefficient,  detector.releaseCoefficient, s.thresholdBottom,
            s.thresholdTop, 1.0f / effectiveRatioBottom, 1.0f / effectiveRatioTop,    s.outputOffsetDb,
            outputGain};
}

float DynamicsProcessor::process (float sample, int channel, float gainScale, const ComputerValues& values)
{
    const auto& s = *settings;

    if (s.anySoloActive && !s.solo)
        return 0.0f;

    if (s.bypass)
        return sample;

    auto& detector = detectors[(size_t) channel];
    detector.attackCoefficient = values.attack;
    detector.releaseCoefficient = values.release;

    const auto y = sample * values.inputGain;
    const auto level = detector.processSample (y);
    onInputLevel (level);

    float target;

    if (values.thresholdBottom > level)
        target = values.thresholdBottom + (level - values.thresholdBottom) * values.slopeBottom;
    else if (level > values.thresholdTop)
        target = values.thresholdTop + (level - values.thresholdTop) * values.slopeTop;
    else
    {
        onOutputLevel (level + bandGainDb);
        return y * values.outputGain * s.gainLinear * gainScale;
    }

    onOutputLevel (level <= reportedFloorDb ? reportedFloorDb : target + values.outputOffsetDb + bandGainDb);

    const auto gainDb = values.outputOffsetDb + bandGainDb + (target - level);
    constexpr float ln10Over20 = 0.11512925465f;
    return y * std::exp (std::max (minimumGainDb, gainDb) * ln10Over20) * gainScale;
}

float DynamicsProcessor::process (float sample, int channel, float gainScale)
{
    const auto& s = *settings;

    if (s.anySoloActive && !s.solo)
        return 0.0f;

    if (s.bypass)
        return sample;

    const auto y = sample * inputGain;
    const auto level = detectors[(size_t) channel].processSample (y);
    onInputLevel (level);

    float target;

    if (s.thresholdBottom > level)
        target = s.thresholdBottom + (level - s.thresholdBottom) / effectiveRatioBottom;
    else if (level > s.thresholdTop)
        target = s.thresholdTop + (level - s.thresholdTop) / effectiveRatioTop;
    else
    {
        // The meter shows the level without the fixed offset here, while the audio
        // still carries it.
        onOutputLevel (level + bandGainDb);
        return y * outputGain * s.gainLinear * gainScale;
    }

    onOutputLevel (level <= reportedFloorDb ? reportedFloorDb : target + s.outputOffsetDb + bandGainDb);

    const auto gainDb = s.outputOffsetDb + bandGainDb + (target - level);

    // exp is markedly cheaper than pow (10, x) and this runs for every sample.
    constexpr float ln10Over20 = 0.11512925465f;
    return y * std::exp (std::max (minimumGainDb, gainDb) * ln10Over20) * gainScale;
}
} // namespace Dovrel
