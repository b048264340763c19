#pragma once

#include "AudioSink.h"
#include "OutputFormat.h"

/** Writes an audio file into a hidden temporary file beside the target and moves it
    into place only on commit, so a failed or interrupted run leaves an existing file
    at the target as it was. Without a commit the temporary file is removed. */
class SafeAudioFileWriter : public AudioSink
{
public:
    explicit SafeAudioFileWriter (const juce::File& target);
    ~SafeAudioFileWriter() override;

    juce::Result open (const OutputFormat& format, double sampleRate, int numChannels);

    bool write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;

    /** Finishes the file, checks that it reads back with every sample written, and
        moves it over the target. */
    juce::Result commit();

private:
    juce::Result verifyWrittenFile() const;

    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    OutputFormat outputFormat;
    juce::int64 samplesWritten = 0;
    bool writeFailed = false;
};
