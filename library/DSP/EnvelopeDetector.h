#pragma once

#include <cmath>

namespace OV
{
/** One-pole level follower with separate attack and release smoothing.

    Follows either the absolute value (peak) or the square of its input (RMS) and
    optionally reports the level in decibels. A plain record: keep one per channel
    and set the fields or call prepare() before use.
*/
struct EnvelopeDetector
{
    float attackCoefficient = 0.0f;  // used while the input rises above the envelope
    float releaseCoefficient = 0.0f; // used otherwise
    float sampleRate = 44100.0f;     // rate the coefficients were computed for
    float envelope = 0.0f;
    bool outputDecibels = false;
    bool rms = false;

    /** Level reported in decibels for anything at or below linearFloor. */
    static constexpr float floorDecibels = -96.0f;
    static constexpr float linearFloor = 1.584e-5f;

    /** Sets rate, times and modes in one go and clears the envelope. */
    void prepare (float newSampleRate, float attackMs, float releaseMs, bool useRms, bool useDecibels) noexcept;

    /** Recomputes both coefficients for the stored sampleRate; the envelope is kept. */
    void setTimes (float attackMs, float releaseMs) noexcept;

    /** Smoothing coefficient that makes the follower cover 63.2 % of a step in timeMs.
        A time of 0 (or less) gives 0: the follower jumps straight to its input. */
    static float coefficientFor (float timeMs, float rate) noexcept;

    /** Feeds one sample and returns the new envelope: the smoothed absolute value,
        or the smoothed square for RMS. Cheaper than processSample() where only the
        final level of a run of samples is needed (see currentLevel()). */
    inline float advance (float input) noexcept
    {
        const auto value = rms ? input * input : std::abs (input);
        const auto coefficient = value > envelope ? attackCoefficient : releaseCoefficient;
        auto next = value + (envelope - value) * coefficient;

        // A long release would otherwise decay through the subnormal range, which is
        // very slow on most CPUs when the host has not enabled flush-to-zero.
        if (std::abs (next) < 1.1754944e-38f)
            next = 0.0f;

        envelope = next;
        return next;
    }

    /** The level the last sample left (linear, or dB if outputDecibels). */
    inline float currentLevel() const noexcept
    {
        const auto level = rms ? std::sqrt (envelope) : envelope;

        if (!outputDecibels)
            return level;

        return level <= linearFloor ? floorDecibels : 20.0f * std::log10 (level);
    }

    /** Feeds one sample and returns the current level (linear, or dB if outputDecibels). */
    inline float processSample (float input) noexcept
    {
        advance (input);
        return currentLevel();
    }
};
} // namespace OV
