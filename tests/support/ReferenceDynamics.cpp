/*
 * Implements one band's gain computer per sample on a DynamicsProcessor's settings, derived values
 * and per-channel detectors. Each overload first returns silence for a band muted by another
 * band's solo, and returns the raw input for a bypassed band. Otherwise it scales the input, runs
 * the channel's detector and maps the detected level through a curve with two thresholds. Below
 * the bottom threshold and above the top one, the gain in dB is turned into a linear factor with
 * std::exp; between them, the gain is linear. The gliding overload takes its curve values and
 * detector times from the caller, while the other reads the configured thresholds and derived
 * ratios.
 */
#include "ReferenceDynamics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Dovrel
{
// Only a reference to the processor is kept, so the processor must outlive this object.
ReferenceDynamics::ReferenceDynamics (DynamicsProcessor& processorToRun, std::function<void (float)> inputLevel,
                                      std::function<void (float)> outputLevel)
    : processor (processorToRun), onInputLevel (std::move (inputLevel)), onOutputLevel (std::move (outputLevel))
{
}

void ReferenceDynamics::reportInput (float level) const
{
    // An empty callback is skipped, so level reporting is optional.
    if (onInputLevel)
        onInputLevel (level);
}

void ReferenceDynamics::reportOutput (float level) const
{
    if (onOutputLevel)
        onOutputLevel (level);
}

float ReferenceDynamics::process (float sample, int channel, float gainScale,
                                  const DynamicsProcessor::ComputerValues& values)
{
    const auto& s = processor.getSettings();
    const auto bandGainDb = processor.derived().bandGainDb;

    // The solo check comes before the bypass check, so a bypassed band that is not soloed still
    // returns 0 while another band is soloed.
    if (s.anySoloActive && !s.solo)
        return 0.0f;

    // A bypassed band ignores gainScale and the input gain.
    if (s.bypass)
        return sample;

    auto& detector = processor.detector (channel);
    // The glide's times are written into the shared detector and stay there after this call.
    detector.attackCoefficient = values.attack;
    detector.releaseCoefficient = values.release;

    const auto y = sample * values.inputGain;
    const auto level = detector.processSample (y);
    reportInput (level);

    float target;

    // slopeBottom multiplies the distance below the threshold. With a bottom threshold of -40 dB,
    // a slope of 0.5 and a level of -45 dB, the target is -40 + (-5)(0.5) = -42.5 dB, a gain of
    // +2.5 dB before the offsets.
    if (values.thresholdBottom > level)
        target = values.thresholdBottom + (level - values.thresholdBottom) * values.slopeBottom;
    else if (level > values.thresholdTop)
        target = values.thresholdTop + (level - values.thresholdTop) * values.slopeTop;
    else
    {
        // Between the thresholds no dB conversion happens: the gain is the product of the linear
        // output gain, the setting's linear gain and gainScale.
        reportOutput (level + bandGainDb);
        return y * values.outputGain * s.gainLinear * gainScale;
    }

    // At or below reportedFloorDb, the reported output is pinned to the floor instead of the
    // curve's value.
    reportOutput (level <= DynamicsProcessor::reportedFloorDb ? DynamicsProcessor::reportedFloorDb
                                                              : target + values.outputOffsetDb + bandGainDb);

    // The gain is floored at minimumGainDb before the conversion. Multiplying by ln(10)/20 makes
    // exp() equal 10^(g/20), so g = -6 dB gives about 0.501.
    const auto gainDb = values.outputOffsetDb + bandGainDb + (target - level);
    constexpr float ln10Over20 = 0.11512925465f;
    return y * std::exp (std::max (DynamicsProcessor::minimumGainDb, gainDb) * ln10Over20) * gainScale;
}

// This overload leaves the detector's attack and release as they were configured.
float ReferenceDynamics::process (float sample, int channel, float gainScale)
{
    const auto& s = processor.getSettings();
    const auto& w = processor.derived();

    if (s.anySoloActive && !s.solo)
        return 0.0f;

    if (s.bypass)
        return sample;

    const auto y = sample * w.inputGain;
    const auto level = processor.detector (channel).processSample (y);
    reportInput (level);

    float target;

    // Here the distance past the threshold is divided by the effective ratio. With a top threshold
    // of -10 dB, a ratio of 4 and a level of -2 dB, the target is -10 + 8/4 = -8 dB, a gain of -6
    // dB before the offsets.
    if (s.thresholdBottom > level)
        target = s.thresholdBottom + (level - s.thresholdBottom) / w.effectiveRatioBottom;
    else if (level > s.thresholdTop)
        target = s.thresholdTop + (level - s.thresholdTop) / w.effectiveRatioTop;
    else
    {
        // The meter shows the level without the fixed offset here, while the audio
        // still carries it.
        reportOutput (level + w.bandGainDb);
        return y * w.outputGain * s.gainLinear * gainScale;
    }

    reportOutput (level <= DynamicsProcessor::reportedFloorDb ? DynamicsProcessor::reportedFloorDb
                                                              : target + w.outputOffsetDb + w.bandGainDb);

    const auto gainDb = w.outputOffsetDb + w.bandGainDb + (target - level);
    constexpr float ln10Over20 = 0.11512925465f;
    return y * std::exp (std::max (DynamicsProcessor::minimumGainDb, gainDb) * ln10Over20) * gainScale;
}
} // namespace Dovrel
