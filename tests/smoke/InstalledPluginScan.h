#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Scans plug-in folders the way a DAW's scanner does: every plug-in file or bundle
    found in them is loaded and described through the format, and a plug-in is then
    picked by the name it gives itself. */
class InstalledPluginScan
{
public:
    InstalledPluginScan (juce::AudioPluginFormat& format, const juce::FileSearchPath& folders);

    std::optional<juce::PluginDescription> find (const juce::String& name) const;

    const juce::Array<juce::PluginDescription>& found() const { return types; }
    const juce::StringArray& failedFiles() const { return failed; }

private:
    juce::Array<juce::PluginDescription> types;
    juce::StringArray failed;
};
