#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Reaches a hosted plug-in's parameters by the IDs the plug-in itself gives them. */
struct HostedParameters
{
    /** The parameter with this ID, as an LV2 host or a VST3 host sees it; nullptr when there is none. */
    static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const juce::String& parameterID);

    /** Sets a parameter to the value the plug-in shows as this text, as a host's generic
        editor does when one is typed in, and checks that the plug-in shows it back.
        False, with the reason in problem, when there is no such parameter or value. */
    static bool setText (juce::AudioPluginInstance& plugin, const juce::String& parameterID, const juce::String& text,
                         juce::String& problem);
};
