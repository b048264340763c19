#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The table printed by --list-params: every parameter with its own range (what a
    plain number means), its default, and the display texts of its ends. */
class ParameterListing
{
public:
    static juce::String describe (const juce::AudioProcessor& processor);
};
