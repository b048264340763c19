/*
 * Accumulates peak and RMS over the samples passed to add, and turns gains into dBFS texts.
 */
#include "LevelStats.h"

#include <cmath>

void LevelStats::add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel, startSample);

        for (int i = 0; i < numSamples; ++i)
        {
            peak = std::max (peak, std::abs (samples[i]));
            sumOfSquares += (double) samples[i] * (double) samples[i];
        }

        // Each channel counts separately, so a stereo block of 512 samples adds 1024 values, and
        // RMS is taken over all of them.
        numValues += numSamples;
    }
}

double LevelStats::getRms() const
{
    return numValues > 0 ? std::sqrt (sumOfSquares / (double) numValues) : 0.0;
}

double LevelStats::toDecibels (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
}

juce::String LevelStats::formatDecibels (double gain)
{
    const auto decibels = toDecibels (gain);

    // A gain of zero or less gives minus infinity, written as "-inf dBFS". Otherwise one decimal
    // is shown, so a gain of 0.5 gives "-6.0 dBFS".
    if (!std::isfinite (decibels))
        return "-inf dBFS";

    return juce::String (decibels, 1) + " dBFS";
}
