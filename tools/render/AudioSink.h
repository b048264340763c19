#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Where rendered audio goes, block by block. */
class AudioSink
{
public:
    virtual ~AudioSink() = default;

    /** Appends samples [startSample, startSample + numSamples) of every channel. */
    virtual bool write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) = 0;
};
