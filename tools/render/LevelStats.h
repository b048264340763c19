#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Peak and RMS level over every sample of every channel it has been shown. */
class LevelStats
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    float getPeak() const noexcept { return peak; }
    double getRms() const;

    static double toDecibels (double gain);

    /** "-3.0 dBFS", "-inf dBFS". */
    static juce::String formatDecibels (double gain);

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 numValues = 0;
};
