#pragma once

#include "BlockTimings.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Feeds a plug-in the material block by block, as a DAW's audio thread does, and
    times its processBlock calls alone: copying each block in and checking it after
    are left out. */
class ProcessTimer
{
public:
    ProcessTimer (const juce::AudioBuffer<float>& material, int blockSize);

    /** The whole material once. */
    BlockTimings run (juce::AudioPluginInstance& plugin);

    /** The first blocks of the material, untimed: a plug-in's first calls after
        preparing, and the parameter changes it takes in them, are no steady state. */
    void warmUp (juce::AudioPluginInstance& plugin, double seconds);

private:
    double processBlockAt (juce::AudioPluginInstance& plugin, int start, bool& finite);

    const juce::AudioBuffer<float>& material;
    const int blockSize;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
};
