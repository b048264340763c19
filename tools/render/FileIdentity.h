#pragma once

#include <juce_core/juce_core.h>

/** Answers whether two paths name the same file, through symlinks, "..", and hard
    links, so the renderer never writes over its own input. */
class FileIdentity
{
public:
    /** The absolute path with every symlink resolved; for a file that does not exist
        yet, its resolved folder joined with its name. Empty when the folder does not exist. */
    static juce::File resolve (const juce::File& file);

    /** True when both paths lead to one file on disk. */
    static bool isSameFile (const juce::File& a, const juce::File& b);
};
