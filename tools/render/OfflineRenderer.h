#pragma once

#include "AudioSink.h"
#include "LevelStats.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Runs an audio processor over a whole recording in host-sized blocks, as a host
    would in offline mode, optionally compensating the processor's reported latency. */
class OfflineRenderer
{
public:
    struct Settings
    {
        int blockSize = 512;

        /** Drop the reported latency from the start and flush the processor with as
            much silence at the end, so the output has the input's length and lines up with it. */
        bool compensateLatency = false;
    };

    struct Report
    {
        int latencySamples = 0;

        /** What the engine reported once the render was done; it should not differ. */
        int latencySamplesAtEnd = 0;
        juce::int64 samplesWritten = 0;
        LevelStats input, output;
    };

    OfflineRenderer (juce::AudioProcessor& processor, Settings settings);

    /** Sets the processor up for the reader's channel count (mono or stereo in and out),
        prepares it at the reader's sample rate and renders every sample of the reader
        into the sink. onProgress receives the done fraction from 0 to 1. */
    juce::Result render (juce::AudioFormatReader& input, AudioSink& output, Report& report,
                         const std::function<void (double)>& onProgress = {});

private:
    juce::Result prepare (int numChannels, double sampleRate);

    juce::AudioProcessor& processor;
    Settings settings;
};
