#pragma once

#include "ParameterAssignment.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What one run of dovrel-render was asked to do. */
struct CommandLineOptions
{
    enum class Mode
    {
        render,
        makeTestSignal,
        listParameters,
        listParametersMarkdown,
        help,
        version
    };

    Mode mode = Mode::render;

    juce::File input, output;
    juce::File preset; // none when it is juce::File()
    std::vector<ParameterAssignment> parameters;
    int blockSize = 512;
    bool compensateLatency = false;
    int bitsPerSample = 0; // 0: the output format's default
    bool quiet = false;
    double testSignalSeconds = 8.0;

    static constexpr int minBlockSize = 1;
    static constexpr int maxBlockSize = 8192;
    static constexpr double minTestSignalSeconds = 0.1;
    static constexpr double maxTestSignalSeconds = 3600.0;
};
