#pragma once

#include "CommandLineOptions.h"

#include <ostream>

/** The dovrel-render program: reads the command line, runs the chosen mode, and turns
    every failure into one line on the error stream and an exit status. */
class RenderTool
{
public:
    enum ExitStatus
    {
        success = 0,
        failure = 1,
        usageError = 2
    };

    RenderTool (std::ostream& out, std::ostream& err);

    int run (const juce::StringArray& arguments, const juce::File& workingDirectory);

    /** Inputs at least this long get a progress bar, when stderr is a terminal. */
    static constexpr double progressBarSeconds = 30.0;

private:
    int render (const CommandLineOptions& options);
    int makeTestSignal (const CommandLineOptions& options);
    int listParameters();
    int fail (const juce::String& message, int status);
    void warn (const juce::String& message);

    std::ostream& out;
    std::ostream& err;
};
