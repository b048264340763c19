#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Creates plug-in instances the way a DAW does, through JUCE's VST3 and LV2 hosting.
    Keep it alive as long as the instances it made: the LV2 world lives in it. */
class PluginLoader
{
public:
    PluginLoader (double sampleRate, int blockSize);

    /** The problem reported for an LV2 URI that no installed bundle declares. */
    static inline const juce::String notInstalled{"not installed"};

    /** Nothing when the bundle cannot be loaded, with the reason in problem. */
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, juce::String& problem);

    /** Finds an installed LV2 plug-in by its URI; notInstalled in problem when no bundle on
        the usual LV2 paths declares it. */
    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri, juce::String& problem);

private:
    std::unique_ptr<juce::AudioPluginInstance> create (juce::AudioPluginFormat& format,
                                                       const juce::String& fileOrIdentifier,
                                                       const juce::String& whenNotFound, juce::String& problem);

    double sampleRate;
    int blockSize;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
};
