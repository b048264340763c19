/*
 * Scans the given folders through the format, loading every found plug-in file until the scanner
 * reports none left, and keeps the resulting descriptions and failed files for lookup by exact
 * name.
 */
#include "InstalledPluginScan.h"

InstalledPluginScan::InstalledPluginScan (juce::AudioPluginFormat& format, const juce::FileSearchPath& folders)
{
    juce::KnownPluginList list;
    juce::PluginDirectoryScanner scanner (list, format, folders, true, juce::File());

    juce::String current;
    while (scanner.scanNextFile (false, current))
    {
    }

    types = list.getTypes();
    failed = scanner.getFailedFiles();
}

std::optional<juce::PluginDescription> InstalledPluginScan::find (const juce::String& name) const
{
    for (const auto& type : types)
        if (type.name == name)
            return type;
    return std::nullopt;
}
