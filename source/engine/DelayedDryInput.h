#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "DSP/CircularBuffer.h"

#include <vector>

namespace Dovrel
{
/** The unprocessed input of the last second or so, per channel, so that the global
    bypass can output it aligned with the processed signal. */
class DelayedDryInput
{
public:
    /** One line per channel of the smallest power of two not below maxBlockSize plus
        one second, zero-filled. Allocates. */
    void prepare (int numChannels, int maxBlockSize, float hostSampleRate);

    void clearState() noexcept;

    /** Appends samples [start, start + numSamples) of every channel. */
    void write (const juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;

    /** Replaces samples [start, start + numSamples), which must be the ones written
        last, by the input delayed by delay + 1 samples. */
    void substitute (juce::AudioBuffer<float>& buffer, int start, int numSamples, int delay) const noexcept;

    /** Moves samples [start, start + numSamples), which must be the ones written last,
        towards the input delayed by exactly delay samples: amount[n] 0 keeps the
        sample, 1 gives exactly the delayed input. */
    void blend (juce::AudioBuffer<float>& buffer, int start, int numSamples, int delay,
                const float* amount) const noexcept;

    /** The same towards a dry input that moves between two delays: the input delayed
        by fromDelay times fromGain[n] plus the input delayed by toDelay times
        toGain[n] (gains 0 and 1 give exactly the second). */
    void blendAcross (juce::AudioBuffer<float>& buffer, int start, int numSamples, int fromDelay, int toDelay,
                      const float* fromGain, const float* toGain, const float* amount) const noexcept;

    int getNumChannels() const noexcept { return (int) lines.size(); }
    const std::vector<OV::CircularBuffer<float>>& getLines() const noexcept { return lines; }

private:
    /** samples[n] = withDry (samples[n], the input delayed by delay samples, n) on every channel. */
    template <typename Combine>
    void combine (juce::AudioBuffer<float>& buffer, int start, int numSamples, int delay,
                  Combine&& withDry) const noexcept;

    std::vector<OV::CircularBuffer<float>> lines;
};
} // namespace Dovrel
