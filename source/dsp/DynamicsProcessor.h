#pragma once

#include "dsp/BandSettings.h"
#include "DSP/EnvelopeDetector.h"

#include <vector>

namespace Dovrel
{
/** The settings and state of one band's hard-knee two-threshold level processor.

    Below thresholdBottom the level is pulled towards the threshold (upward
    compression) or pushed away from it (downward expansion); above thresholdTop it
    is pulled down (compression) or pushed up (upward expansion); in between only
    fixed gains apply. This class holds the band's detectors and derives the gain
    computer's values from the band's settings; DynamicsLanes runs the gain computer
    for the three bands and a channel pair at once.

    Only reset() allocates; everything else is audio-thread safe.
*/
class DynamicsProcessor
{
public:
    /** Fixed tuning of one band. Times are for a speedFactor of 1; the offsets are the
        unscaled values the chain puts into BandSettings, which depth scales. */
    struct BandTuning
    {
        float ratioBottom, ratioTop;
        float expansionRatioBottom, expansionRatioTop;
        float attackMs, releaseMs;
        float detectorGainDb, outputOffsetDb;
        float expansionDetectorGainDb, expansionOutputOffsetDb;

        constexpr float attackMsFor (float speedFactor) const noexcept { return attackMs * speedFactor; }
        constexpr float releaseMsFor (float speedFactor) const noexcept { return releaseMs * speedFactor; }

        constexpr float detectorGainDbFor (bool expansion) const noexcept
        {
            return expansion ? expansionDetectorGainDb : detectorGainDb;
        }

        constexpr float outputOffsetDbFor (bool expansion) const noexcept
        {
            return expansion ? expansionOutputOffsetDb : outputOffsetDb;
        }
    };

    // clang-format off
    //                                     ratio          expansion ratio           ms (x speedFactor)  normal dB     expansion dB
    //                                     bottom  top    bottom       top          attack  release     gain  offset  gain  offset
    static constexpr BandTuning lowBand  { 4.17f, 66.7f,   0.13947001f, 0.6666667f, 47.8f,  282.0f,     5.2f, 10.3f,  0.0f, -5.2f };
    static constexpr BandTuning midBand  { 4.17f, 66.7f,   0.17953321f, 0.6666667f, 47.8f,  282.0f,     5.2f, 5.7f,   0.0f, -5.2f };
    static constexpr BandTuning highBand { 4.17f, 1000.0f, 0.22883296f, 0.6666667f, 47.8f,  132.0f,     5.2f, 10.3f,  0.0f, -5.2f };
    // clang-format on

    /** Multiplier of the tuning's times for the speed parameter (0 ... 1): 0.7 at speed 0
        down to 0.1 at speed 1. */
    static constexpr float speedFactorFor (float speed) noexcept { return (1.0f - speed) * 0.6f + 0.1f; }

    /** speedFactor in force before the first block has read the speed parameter. */
    static constexpr float initialSpeedFactor = 0.1f;

    /** Gains in dB are never taken below this before conversion to linear. */
    static constexpr float minimumGainDb = -96.0f;

    /** Lowest output level reported outside the thresholds. */
    static constexpr float reportedFloorDb = -80.0f;

    /** The values the gain computer runs on, as configure() and the detectors hold
        them: what the SIMD lanes load, and what a glide moves between. */
    struct ComputerValues
    {
        float inputGain, attack, release;
        float thresholdBottom, thresholdTop;
        float slopeBottom, slopeTop; // 1 / effective ratio
        float outputOffsetDb, outputGain;
    };

    explicit DynamicsProcessor (const BandSettings* settings);

    /** Replaces the detectors by numChannels fresh RMS, decibel detectors with zero
        envelopes. Allocates. */
    void reset (float sampleRate, int numChannels, float attackMs, float releaseMs);

    /** Sets every detector's envelope to silence; times and modes stay. */
    void clearEnvelopes() noexcept;

    /** Per-block detector time update; envelopes are kept. */
    void setTimes (float attackMs, float releaseMs) noexcept;

    void setRatios (float newRatioBottom, float newRatioTop, float newExpansionRatioBottom,
                    float newExpansionRatioTop) noexcept;

    /** Derives the working values (see Derived) from the settings, which it only
        reads: a pure function of the settings and ratios, so calling it again with
        the same settings gives the same values. */
    void configure() noexcept;

    /** What configure() and setTimes() make of these settings (thresholds in dB, the
        detector gain and output offset before depth scales them, times in ms), with
        the same arithmetic, so that a glide ends exactly where a steady setting is. */
    ComputerValues valuesFor (float thresholdBottomDb, float thresholdTopDb, float depth, float detectorGainDb,
                              float outputOffsetDb, float attackMs, float releaseMs) const noexcept;

    /** The values configure() and setTimes() left, with the times of this channel's detector. */
    ComputerValues configuredValues (int channel) const noexcept;

    /** What configure() derives from the settings. */
    struct Derived
    {
        float effectiveRatioBottom = 1.0f, effectiveRatioTop = 1.0f;
        float detectorGainDb = 0.0f, outputOffsetDb = 0.0f; // scaled by depth
        float inputGain = 1.0f, outputGain = 1.0f;
        float bandGainDb = 0.0f;
    };
    const Derived& derived() const noexcept { return working; }

    const BandSettings& getSettings() const noexcept { return *settings; }

    /** The RMS, decibel detector of each channel, as reset() made them. */
    int getNumChannels() const noexcept { return (int) detectors.size(); }
    OV::EnvelopeDetector& detector (int channel) noexcept { return detectors[(size_t) channel]; }
    const OV::EnvelopeDetector& detector (int channel) const noexcept { return detectors[(size_t) channel]; }

private:
    const BandSettings* settings;
    std::vector<OV::EnvelopeDetector> detectors;
    float ratioBottom = 0.0f, ratioTop = 0.0f;
    float expansionRatioBottom = 0.0f, expansionRatioTop = 0.0f;
    Derived working;
};
} // namespace Dovrel
