#pragma once

#include "MetaParameter.h"

#include <vector>

namespace OV::ParamTypes
{
/** An integer parameter from 0 to labels-1 whose text is the label of its value. */
class OptionInt : public MetaParameter<juce::AudioParameterInt>
{
public:
    OptionInt (const juce::ParameterID& parameterID, const juce::String& parameterName,
               std::vector<juce::String> optionLabels, int defaultIndex);
    ~OptionInt() override = default;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    const std::vector<juce::String> labels;
};
} // namespace OV::ParamTypes
