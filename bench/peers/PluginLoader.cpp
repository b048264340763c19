/*
 * Both loaders go through create, which asks a JUCE plug-in format for the descriptions that match
 * a file or URI and instantiates the first one at the rate and block size given at construction.
 * Each failure returns null with a reason in problem; a missing LV2 plug-in gets the shared
 * notInstalled text so that callers can tell it apart.
 */
#include "PluginLoader.h"

PluginLoader::PluginLoader (double rate, int size) : sampleRate (rate), blockSize (size) {}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::loadVst3 (const juce::File& bundle, juce::String& problem)
{
    // Checked first, so a missing bundle reads as a path problem rather than as a bundle with no
    // plug-in in it.
    if (!bundle.exists())
    {
        problem = "no VST3 at " + bundle.getFullPathName();
        return nullptr;
    }

    return create (vst3, bundle.getFullPathName(), "no plug-in in " + bundle.getFullPathName(), problem);
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::loadLv2 (const juce::String& uri, juce::String& problem)
{
    return create (lv2, uri, notInstalled, problem);
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::create (juce::AudioPluginFormat& format,
                                                                 const juce::String& fileOrIdentifier,
                                                                 const juce::String& whenNotFound,
                                                                 juce::String& problem)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, fileOrIdentifier);

    if (types.isEmpty())
    {
        problem = whenNotFound;
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        problem = "failed to load: " + (error.isNotEmpty() ? error : juce::String ("no reason given"));

    return instance;
}
