/*
 * Builds the one environment for the process on first use: JUCE GUI initialisation and a fresh
 * scratch folder in the temporary directory.
 */
#include "FuzzEnvironment.h"

FuzzEnvironment& FuzzEnvironment::get()
{
    static FuzzEnvironment environment;
    return environment;
}

// If "dovrel-fuzz" already exists, another unused name is chosen.
FuzzEnvironment::FuzzEnvironment()
    : juce (new juce::ScopedJuceInitialiser_GUI()),
      scratchFolder (
          juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("dovrel-fuzz", {}, false))
{
    scratchFolder.createDirectory();
}

FuzzEnvironment::~FuzzEnvironment()
{
    // Only the folder is removed; the initialiser is never deleted.
    scratchFolder.deleteRecursively();
}
