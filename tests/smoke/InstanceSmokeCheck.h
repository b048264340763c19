#pragma once

#include "SmokeReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Puts several live instances of one installed plug-in through what a DAW does with
    them: audio through every one on an audio thread while all their editors are open,
    the editors closed as a DAW closes them, and each one's state restored into a fresh
    instance. */
class InstanceSmokeCheck
{
public:
    InstanceSmokeCheck (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                        SmokeReport& report);
    ~InstanceSmokeCheck();

    void run (int numberOfInstances);

private:
    using Instance = std::unique_ptr<juce::AudioPluginInstance>;
    using Editors = std::vector<std::unique_ptr<juce::AudioProcessorEditor>>;

    struct Levels
    {
        double inputSquares = 0.0;
        double outputSquares = 0.0;
        juce::int64 samples = 0;
        bool finite = true;
    };

    Instance create (juce::String& error) const;
    bool load (int count);
    void prepare();
    Editors openEditors();
    void closeEditors (Editors& editors);
    std::vector<Levels> processWhileTheMessageLoopRuns();
    void checkLevels (const std::vector<Levels>& levels);
    void restoreStates();

    static void fillTestSignal (juce::AudioBuffer<float>& buffer, juce::int64 start);
    static float testSignal (int channel, juce::int64 index);
    static void processBlocks (juce::AudioPluginInstance& plugin, int blocks);
    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& name);
    static void pumpMessages (int milliseconds);

    juce::AudioPluginFormat& format;
    const juce::PluginDescription description;
    SmokeReport& report;
    const juce::String label;
    std::vector<Instance> instances;
};
