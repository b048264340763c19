#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built plug-in through JUCE's VST3 hosting, the way a DAW does. */
struct HostedPlugin
{
    static juce::PluginDescription describeVst3()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, DOVREL_VST3_BUNDLE);
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }

    static std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (describeVst3(), sampleRate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }
};
