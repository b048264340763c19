#pragma once

#include <juce_core/juce_core.h>

/** One parameter setting from the command line: an ID and the value typed for it. */
struct ParameterAssignment
{
    juce::String parameterID;
    juce::String value;

    /** True when the value must be read as display text even if it is a plain number. */
    bool asDisplayText = false;

    /** Splits "ID=VALUE" at the first "=". */
    static juce::Result parse (const juce::String& argument, bool asDisplayText, ParameterAssignment& result);
};
