#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Writes and reads real audio files for the tests, through JUCE's own formats. */
class AudioFiles
{
public:
    struct Contents
    {
        bool ok = false;
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        int bitsPerSample = 0;
        bool usesFloatingPointData = false;
        juce::String formatName;
    };

    /** The format follows the extension. */
    static bool write (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                       int bitsPerSample = 24);

    static Contents read (const juce::File& file);

    /** A recognisable signal: a few sines per channel under a slow swell, about -6 dBFS. */
    static juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples);

    /** A reader over samples held in memory, as a 32-bit float WAV. */
    static std::unique_ptr<juce::AudioFormatReader> makeMemoryReader (const juce::AudioBuffer<float>& samples,
                                                                      double sampleRate);
};
