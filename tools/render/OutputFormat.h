#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The file format an output path asks for through its extension, with the bit depth
    to write: 24-bit for WAV, AIFF and FLAC unless asked otherwise; 32 means float and
    exists for WAV only. Ogg Vorbis has no bit depth and is written at 192 kbps. */
struct OutputFormat
{
    juce::AudioFormat* format = nullptr;
    int bitsPerSample = 0;
    int qualityIndex = 0;
    bool lossy = false;

    static constexpr int defaultBitsPerSample = 24;

    /** requestedBits 0 means the default. */
    static juce::Result choose (juce::AudioFormatManager& formats, const juce::File& file, int requestedBits,
                                OutputFormat& result);

    bool isFloatingPoint() const { return !lossy && bitsPerSample == 32; }

    /** "WAV, 24-bit", "Ogg Vorbis, 192 kbps". */
    juce::String describe() const;
};
