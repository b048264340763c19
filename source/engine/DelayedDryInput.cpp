/*
 * Keeps a per-channel history of the raw input in circular lines. write appends each block, and
 * substitute, blend and blendAcross read back relative to the write index, so within a block they
 * must follow write. combine holds the shared read-and-merge loop; blendAcross repeats it with two
 * taps per sample.
 */
#include "engine/DelayedDryInput.h"

namespace Dovrel
{
void DelayedDryInput::prepare (int numChannels, int maxBlockSize, float hostSampleRate)
{
    // A negative count gives no lines, after which write and every read touch no channel.
    lines.resize ((size_t) std::max (0, numChannels));
    for (auto& line : lines)
        line.resize (std::max (0, maxBlockSize) + (int) hostSampleRate);
}

void DelayedDryInput::clearState() noexcept
{
    for (auto& line : lines)
        std::fill (line.data.begin(), line.data.end(), 0.0f);
}

void DelayedDryInput::write (const juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    // Only channels present both in the buffer and in the lines are written; extra buffer channels
    // are skipped.
    const auto numChannels = std::min (buffer.getNumChannels(), (int) lines.size());

    for (int c = 0; c < numChannels; ++c)
    {
        lines[(size_t) c].write (buffer.getReadPointer (c, start), numSamples);
    }
}

template <typename Combine>
void DelayedDryInput::combine (juce::AudioBuffer<float>& buffer, int start, int numSamples, int delay,
                               Combine&& withDry) const noexcept
{
    const auto numChannels = std::min (buffer.getNumChannels(), (int) lines.size());

    for (int c = 0; c < numChannels; ++c)
    {
        const auto& line = lines[(size_t) c];
        auto* samples = buffer.getWritePointer (c, start);
        // With delay 0, reading starts numSamples back from the write index, at the block written
        // last, so each sample meets its own input; a delay of d moves every read d samples
        // earlier.
        const auto first = line.writeIndex - numSamples - delay;

        for (int n = 0; n < numSamples; ++n)
            samples[n] = withDry (samples[n], line.read (first + n), n);
    }
}

void DelayedDryInput::substitute (juce::AudioBuffer<float>& buffer, int start, int numSamples, int delay) const noexcept
{
    // The extra sample is added here, so a delay of 64 reads the input 65 samples back; the wet
    // sample is discarded.
    combine (buffer, start, numSamples, delay + 1, [] (float, float dry, int) { return dry; });
}

void DelayedDryInput::blend (juce::AudioBuffer<float>& buffer, int start, int numSamples, int delay,
                             const float* amount) const noexcept
{
    // As a weighted sum, so that an amount of exactly 1 gives exactly the dry sample.
    combine (buffer, start, numSamples, delay,
             [amount] (float wet, float dry, int n) { return wet * (1.0f - amount[n]) + dry * amount[n]; });
}

void DelayedDryInput::blendAcross (juce::AudioBuffer<float>& buffer, int start, int numSamples, int fromDelay,
                                   int toDelay, const float* fromGain, const float* toGain,
                                   const float* amount) const noexcept
{
    const auto numChannels = std::min (buffer.getNumChannels(), (int) lines.size());

    for (int c = 0; c < numChannels; ++c)
    {
        const auto& line = lines[(size_t) c];
        auto* samples = buffer.getWritePointer (c, start);
        const auto firstFrom = line.writeIndex - numSamples - fromDelay;
        const auto firstTo = line.writeIndex - numSamples - toDelay;

        for (int n = 0; n < numSamples; ++n)
        {
            // During a delay change, gains of 0.25 and 0.75 mix a quarter of the old tap with
            // three quarters of the new one. That mix then blends with the wet sample exactly as
            // in blend.
            const auto dry = line.read (firstFrom + n) * fromGain[n] + line.read (firstTo + n) * toGain[n];
            samples[n] = samples[n] * (1.0f - amount[n]) + dry * amount[n];
        }
    }
}
} // namespace Dovrel
