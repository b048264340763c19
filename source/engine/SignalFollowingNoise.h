#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "DSP/EnvelopeDetector.h"

#include <vector>

namespace Dovrel
{
/** Noise added at the host rate whose level follows each channel's RMS envelope,
    at noiseLevelDb below it; a channel's noise stops for the rest of a block once
    that channel's envelope reaches the follower's floor. */
class SignalFollowingNoise
{
public:
    /** One follower per channel at the host rate. Allocates. */
    void prepare (float hostSampleRate, int numChannels);

    /** Envelopes back to silence. */
    void clearState() noexcept;

    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** The noise parameter (0 = off, 1 = level of the signal), once per block. */
    void setLevel (float noise) noexcept;

    /** Adds the noise to samples [start, start + numSamples) of every channel, scaled
        per sample by mix (numSamples values). The followers run even while off.
        While the noise parameter moves, gliding holds its value per sample, which
        takes the place of the one setLevel() was given. */
    void process (juce::AudioBuffer<float>& buffer, int start, int numSamples, const float* mix,
                  const float* gliding = nullptr) noexcept;

private:
    /** One channel with the noise on: at the level setLevel() was given, or per sample
        from gliding where it is not null. */
    void addNoise (OV::EnvelopeDetector& follower, float* samples, int numSamples, const float* mix,
                   const float* gliding) noexcept;

    /** One step of a follower while the noise is off. */
    static void follow (OV::EnvelopeDetector& follower, float sample) noexcept;

    std::vector<OV::EnvelopeDetector> followers;
    juce::Random random;
    float noiseLevelDb = -65.0f;
    bool noiseActive = false;
};
} // namespace Dovrel
