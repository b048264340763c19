#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Turns what a user typed for one parameter into the parameter's normalised value,
    refusing anything the parameter cannot hold instead of clamping it.

    A plain number ("0.5", "-1", "2", "1e-3") is a value in the parameter's own range.
    Anything else is a display text ("+6 dB", "8x", "120 Hz", "-inf", "on") and goes
    through the parameter's own text conversion. */
class ParameterValueReader
{
public:
    explicit ParameterValueReader (const juce::RangedAudioParameter& parameter);

    /** Reads a plain number as a value in range, anything else as display text. */
    juce::Result read (const juce::String& typed, float& normalisedValue) const;

    /** Reads the text as display text, even when it is a plain number ("3.0" for a
        parameter that displays 0.0 to 6.0). */
    juce::Result readDisplayText (const juce::String& typed, float& normalisedValue) const;

    /** Takes a number as a value in the parameter's own range. */
    juce::Result readValue (double value, float& normalisedValue) const;

private:
    bool isSteppedParameter() const;
    juce::Result readSteppedText (const juce::String& typed, float& normalisedValue) const;
    juce::Result readContinuousText (const juce::String& typed, float& normalisedValue) const;
    juce::String rangeText() const;
    juce::String displayRangeText() const;
    juce::Result fail (const juce::String& message) const;

    const juce::RangedAudioParameter& parameter;
};
