#pragma once

#include "CommandLineOptions.h"

/** Reads dovrel-render's arguments. Long options take their value as the next
    argument or after "=" (--block-size 256, --block-size=256); "--" ends the options. */
class CommandLineParser
{
public:
    /** Relative paths are taken from workingDirectory. */
    static juce::Result parse (const juce::StringArray& arguments, const juce::File& workingDirectory,
                               CommandLineOptions& result);

    static juce::String usage();
};
