#pragma once

#include "MetaParameter.h"

namespace OV::ParamTypes
{
/** A float parameter whose text is a rounded number with optional sign, unit and
    special words for the two ends of its range. */
class GenericRange : public MetaParameter<juce::AudioParameterFloat>
{
public:
    struct Options
    {
        int decimalPlaces = 0;
        bool appendSuffix = false;
        bool showPlusSign = false;
        juce::String suffix;
        juce::String zeroText;
        juce::String oneText;
    };

    GenericRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                  juce::NormalisableRange<float> range, float defaultValue, const Options& textOptions);
    ~GenericRange() override = default;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    /** The display text of a value, choosing the end words from the normalised value. */
    juce::String formatValueToString (float displayedValue, float normalisedValue) const;

    const Options& getOptions() const noexcept { return options; }

protected:
    /** The zero/one word typed back, or nothing: returns true and sets the result when matched. */
    bool matchesEndText (const juce::String& text, float& normalisedResult) const;

    /** Keeps only the characters of a signed decimal number and reads it (0 when unreadable). */
    static double readNumber (const juce::String& text);

    Options options;
};
} // namespace OV::ParamTypes
