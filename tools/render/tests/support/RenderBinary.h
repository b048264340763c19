#pragma once

#include <juce_core/juce_core.h>

/** Runs the dovrel-render program under test, with its output streams captured. */
class RenderBinary
{
public:
    struct Outcome
    {
        int exitCode = -1;
        juce::String out, err;

        /** The non-empty lines written to stderr. */
        juce::StringArray errorLines() const;
    };

    static void setPath (const juce::File& program);
    static const juce::File& getPath();

    /** Runs the program with these arguments in the working directory, stdin empty;
        through the launcher when one is given (a command that ends by running the rest
        of its arguments, looked up in PATH). */
    static Outcome run (const juce::StringArray& arguments, const juce::File& workingDirectory,
                        const juce::StringArray& launcher = {});
};
