#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** An audio file opened for reading, refused unless it is mono or stereo audio in one
    of the formats the manager knows. It is only ever read. */
class InputAudioFile
{
public:
    static juce::Result open (juce::AudioFormatManager& formats, const juce::File& file, InputAudioFile& result);

    juce::AudioFormatReader& getReader() const { return *reader; }
    int getNumChannels() const { return (int) reader->numChannels; }
    double getSampleRate() const { return reader->sampleRate; }
    juce::int64 getLengthInSamples() const { return reader->lengthInSamples; }
    juce::String getFormatName() const { return reader->getFormatName(); }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
};
