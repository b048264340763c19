#pragma once

#include "CommandLineOptions.h"
#include "RenderSummary.h"

#include <functional>

/** One render from input file to output file through a fresh engine, with every check
    made before the output is touched. */
class RenderJob
{
public:
    explicit RenderJob (const CommandLineOptions& options);

    /** Renders, filling in the summary; warnings are things worth knowing that did
        not stop the render. */
    juce::Result run (RenderSummary& summary, juce::StringArray& warnings,
                      const std::function<void (double)>& onProgress = {});

    /** Called with the input's length in seconds before rendering starts, to decide
        whether progress is worth showing. */
    std::function<void (double)> onStart;

private:
    const CommandLineOptions& options;
};
