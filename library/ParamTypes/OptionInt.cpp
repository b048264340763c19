/*
 * Shows an integer parameter as one of its labels and reads a label back. Labels are matched while
 * ignoring case and whitespace, and any text that matches no label gives the first option.
 */
#include "OptionInt.h"

namespace OV::ParamTypes
{
namespace
{
    juce::String comparable (const juce::String& text)
    {
        // Example: "Low Cut" and "lowcut" compare equal.
        return text.toLowerCase().removeCharacters (" \t\r\n");
    }
} // namespace

OptionInt::OptionInt (const juce::ParameterID& parameterID, const juce::String& parameterName,
                      std::vector<juce::String> optionLabels, int defaultIndex)
    : MetaParameter<juce::AudioParameterInt> (parameterID, parameterName, 0,
                                              juce::jmax (0, (int) optionLabels.size() - 1), defaultIndex),
      labels (std::move (optionLabels))
{
}

juce::String OptionInt::getText (float normalisedValue, int) const
{
    const auto& valueRange = getNormalisableRange();
    // Rounds to the nearest integer, then subtracts the range start to get a label index.
    const auto index = (int) std::floor (valueRange.convertFrom0to1 (normalisedValue) + 0.5f) - (int) valueRange.start;

    if (labels.empty())
        return {};

    // The clamp keeps a value that rounds past either end on the first or last label.
    return labels[(size_t) std::clamp (index, 0, (int) labels.size() - 1)];
}

float OptionInt::getValueForText (const juce::String& text) const
{
    const auto typed = comparable (text);

    for (size_t i = 0; i < labels.size(); ++i)
        if (comparable (labels[i]) == typed)
            return labels.size() > 1 ? (float) i / (float) (labels.size() - 1) : 0.0f;

    return 0.0f;
}
} // namespace OV::ParamTypes
