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

    /** Lets the plug-in's and the host's asynchronous notifications (latency
        changes among them) arrive, as they do between a DAW's message loop turns. */
    static void pumpMessages (int milliseconds = 60)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }
};
