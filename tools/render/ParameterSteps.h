#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Tells parameters that take a few fixed values (switches, choices, small integers)
    from continuous ones, and lists those values as displayed. JUCE marks only some of
    them as discrete (an integer parameter is not), so the step count decides too. */
class ParameterSteps
{
public:
    static bool isStepped (const juce::RangedAudioParameter& parameter);

    /** The display text of every value, lowest first; empty for a continuous parameter. */
    static juce::StringArray valueTexts (const juce::RangedAudioParameter& parameter);

    /** More values than this are not listed one by one. */
    static constexpr int maxListedValues = 64;
};
