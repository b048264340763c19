#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Properties every fuzz target checks. A broken property prints what broke and
    aborts, so that the fuzzer keeps the input and the replay test fails on it. */
class FuzzCheck
{
public:
    static void require (bool condition, const juce::String& what);

    /** Every parameter of the processor holds a finite value inside its range, both
        normalised and in its own units. */
    static void requireParametersInRange (juce::AudioProcessor& processor, const juce::String& after);

    static void requireInRange (const juce::RangedAudioParameter& parameter, const juce::String& after);
};
