#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder for one test's files, removed with everything in it afterwards. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File& get() const { return folder; }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** The names of the files in the folder, sorted. */
    juce::StringArray listFiles() const;

private:
    juce::File folder;
};
