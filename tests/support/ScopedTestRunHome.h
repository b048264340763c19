#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A home folder of the test run's own, set as $HOME for its lifetime and deleted
    afterwards, so that nothing a test does (preferences above all) reaches the user's. */
class ScopedTestRunHome
{
public:
    explicit ScopedTestRunHome (const juce::String& name)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (name + juce::String ("-") + juce::Uuid().toString()))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTestRunHome() { folder.deleteRecursively(); }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (ScopedTestRunHome)
};
