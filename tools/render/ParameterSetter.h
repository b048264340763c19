#pragma once

#include "ParameterAssignment.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Applies command-line parameter settings to the engine's parameter tree, with host
    notification, as a host would. */
class ParameterSetter
{
public:
    explicit ParameterSetter (juce::AudioProcessorValueTreeState& parameters);

    /** Sets the parameter, or fails without changing anything. */
    juce::Result apply (const ParameterAssignment& assignment) const;

    /** The parameter's current display text, for the summary. */
    juce::String describe (const juce::String& parameterID) const;

private:
    juce::Result unknownParameter (const juce::String& parameterID) const;

    juce::AudioProcessorValueTreeState& parameters;
};
