/*
 * Converts between a normalised value and frequency text through the shared logarithmic
 * fullFrequencyRange. Parsing accepts a Hz, kHz or k suffix and clamps the result to 20 to 20000
 * Hz before normalising.
 */
#include "FullFrequencyRange.h"

namespace OV::ParamTypes
{
juce::String FullFrequencyRange::frequencyToText (float hz)
{
    const auto rounded = (int) std::round (hz);

    if (rounded < 1000)
        return juce::String (rounded) + " Hz";

    // Rounds to one decimal place in kHz. Example: 2468 Hz gives 24.68 + 0.5 = 25.18, truncated to
    // 25, then divided by 10 to give 2.5.
    const auto kilohertz = (double) (int) ((float) rounded / 1000.0f * 10.0f + 0.5f) / 10.0;
    return juce::String (kilohertz) + " kHz";
}

juce::String FullFrequencyRange::getText (float normalisedValue, int) const
{
    return frequencyToText (fullFrequencyRange.convertFrom0to1 (normalisedValue));
}

float FullFrequencyRange::getValueForText (const juce::String& text) const
{
    const auto typed = text.toLowerCase().trim();
    double hz = 0.0;

    // "khz" must be tested before "hz", because any text ending in "khz" also ends in "hz".
    if (typed.endsWith ("khz"))
        hz = typed.dropLastCharacters (3).getDoubleValue() * 1000.0;
    else if (typed.endsWith ("hz"))
        hz = typed.dropLastCharacters (2).getDoubleValue();
    else if (typed.endsWith ("k"))
        hz = typed.dropLastCharacters (1).getDoubleValue() * 1000.0;
    else
        hz = typed.getDoubleValue();

    // "nan" reads as 0 Hz, like any other text that is no number.
    return fullFrequencyRange.convertTo0to1 ((float) std::clamp (std::isnan (hz) ? 0.0 : hz, 20.0, 20000.0));
}
} // namespace OV::ParamTypes
