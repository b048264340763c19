#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The table printed by --list-params: every parameter with its own range (what a
    plain number means), its default, and the display texts of its ends. */
class ParameterListing
{
public:
    static juce::String describe (const juce::AudioProcessor& processor);

    /** The parameter reference of the README: ID, name, values, default and unit of
        every parameter, as a Markdown table. */
    static juce::String markdown (const juce::AudioProcessor& processor);
};
