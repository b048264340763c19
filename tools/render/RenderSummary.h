#pragma once

#include "OfflineRenderer.h"

/** The text printed after a render: what was read and written, the engine's latency,
    the levels, and how fast it went. */
struct RenderSummary
{
    juce::File input, output;
    juce::String inputFormat, outputFormat;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 lengthInSamples = 0;
    int blockSize = 0;
    bool latencyCompensated = false;
    juce::String presetName;
    juce::StringArray parameterTexts; // "in = +6.0 dB"
    OfflineRenderer::Report report;
    double wallSeconds = 0.0;

    juce::String format() const;
};
