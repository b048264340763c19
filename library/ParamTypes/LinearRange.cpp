/*
 * Maps the normalised value linearly onto displayMin..displayMax for its text, regardless of the
 * stored range. When parsing, the typed number is clamped to the display range and mapped back to
 * 0..1.
 */
#include "LinearRange.h"

namespace OV::ParamTypes
{
LinearRange::LinearRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> valueRange, float defaultValue,
                          const GenericRange::Options& textOptions, float displayMinimum, float displayMaximum)
    : GenericRange (parameterID, parameterName, valueRange, defaultValue, textOptions),
      displayMin (displayMinimum),
      displayMax (displayMaximum)
{
}

juce::String LinearRange::getText (float normalisedValue, int) const
{
    // Example: with a display range of -80..0, normalised 0.25 shows as -80 + 80 × 0.25 = -60.
    return formatValueToString (displayMin + (displayMax - displayMin) * normalisedValue, normalisedValue);
}

float LinearRange::getValueForText (const juce::String& text) const
{
    float endValue = 0.0f;

    if (matchesEndText (text, endValue))
        return endValue;

    const auto displayed = std::clamp ((float) readNumber (text), displayMin, displayMax);
    // Example: typing -60 into -80..0 gives (-60 + 80) / 80 = 0.25, and typing -100 clamps to -80,
    // giving 0.
    return (displayed - displayMin) / (displayMax - displayMin);
}
} // namespace OV::ParamTypes
