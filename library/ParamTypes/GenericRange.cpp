/*
 * Formats and parses the text of a float parameter according to its Options: end words for
 * normalised 0 and 1, rounding to decimalPlaces, zero padding, a plus sign and a suffix. Parsing
 * tries the end words first. Otherwise it keeps only number characters, converts the number
 * through the parameter's range and clamps the result to 0..1. LinearRange reuses
 * formatValueToString, matchesEndText and readNumber with its own display mapping.
 */
#include "GenericRange.h"

#include <cmath>
#include <limits>

namespace OV::ParamTypes
{
namespace
{
    // Equality within the smallest normal float, or within float epsilon relative
    // to the larger magnitude; infinities only equal themselves.
    bool approximatelyEqual (float a, float b) noexcept
    {
        // Subtracting two infinities would give NaN, so infinities are compared directly instead.
        if (std::isinf (a) || std::isinf (b))
            return a == b;

        const auto difference = std::abs (a - b);
        // The absolute bound handles values near zero, where the relative bound would shrink to
        // nothing.
        return difference <= std::numeric_limits<float>::min() ||
               difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }
} // namespace

GenericRange::GenericRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                            juce::NormalisableRange<float> valueRange, float defaultValue, const Options& textOptions)
    : MetaParameter<juce::AudioParameterFloat> (parameterID, parameterName, valueRange, defaultValue),
      options (textOptions)
{
}

juce::String GenericRange::formatValueToString (float displayedValue, float normalisedValue) const
{
    if (options.zeroText.isNotEmpty() && approximatelyEqual (normalisedValue, 0.0f))
        return options.zeroText;

    if (options.oneText.isNotEmpty() && approximatelyEqual (normalisedValue, 1.0f))
        return options.oneText;

    // Example: decimalPlaces 2 gives scale 100, and 3.14159 becomes round(314.159) / 100 = 3.14.
    const auto scale = (float) (int) std::pow (10.0, (double) options.decimalPlaces);
    const auto rounded = std::round (displayedValue * scale) / scale;

    juce::String text ((double) rounded);

    // Only text without a decimal point gets the full run of zeros appended. Text that already has
    // a point keeps the digits it has.
    if (options.decimalPlaces > 0 && !text.containsChar ('.'))
        text << "." << juce::String::repeatedString ("0", options.decimalPlaces);

    // Zero gets a "+" as well; negative numbers keep their own sign.
    if (options.showPlusSign && !text.startsWithChar ('-'))
        text = "+" + text;

    if (options.appendSuffix)
        text << options.suffix;

    return text;
}

juce::String GenericRange::getText (float normalisedValue, int) const
{
    return formatValueToString (getNormalisableRange().convertFrom0to1 (normalisedValue), normalisedValue);
}

bool GenericRange::matchesEndText (const juce::String& text, float& normalisedResult) const
{
    // The typed text is lower-cased but the stored words are not, so an end word can only match
    // when it is stored in lower case.
    const auto typed = text.toLowerCase().trim();

    // An empty end text means the range has no such word, so nothing typed matches it.
    if (options.zeroText.isNotEmpty() && typed == options.zeroText)
    {
        normalisedResult = 0.0f;
        return true;
    }

    if (options.oneText.isNotEmpty() && typed == options.oneText)
    {
        normalisedResult = 1.0f;
        return true;
    }

    return false;
}

double GenericRange::readNumber (const juce::String& text)
{
    // Letters are dropped and the remaining characters are joined. Example: "-12.5 dB" reads as
    // -12.5, while "1e3" reads as 13.
    return text.retainCharacters ("+-0123456789.").getDoubleValue();
}

float GenericRange::getValueForText (const juce::String& text) const
{
    float endValue = 0.0f;

    if (matchesEndText (text, endValue))
        return endValue;

    // A number outside the range converts to a value outside 0..1, hence the clamp.
    const auto normalised = getNormalisableRange().convertTo0to1 ((float) readNumber (text));
    return std::clamp (normalised, 0.0f, 1.0f);
}
} // namespace OV::ParamTypes
