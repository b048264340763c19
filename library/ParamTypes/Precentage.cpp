#include "Precentage.h"

namespace OV::ParamTypes
{
juce::String Precentage::getText (float normalisedValue, int) const
{
    return juce::String ((int) (normalisedValue * 100.0f + 0.5f)) + "%";
}

float Precentage::getValueForText (const juce::String& text) const
{
    const auto percent = text.removeCharacters ("%").trim().getFloatValue();
    // "nan" reads as 0, like any other text that is no number.
    return std::isnan (percent) ? 0.0f : std::clamp (percent, 0.0f, 100.0f) / 100.0f;
}
} // namespace OV::ParamTypes
