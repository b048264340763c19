#pragma once

#include "GenericRange.h"

namespace OV::ParamTypes
{
/** A parameter stored in a plain 0..1 or -1..1 range whose text shows a second,
    linear display range that carries the unit (for example -80..0 dB). */
class LinearRange : public GenericRange
{
public:
    LinearRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                 juce::NormalisableRange<float> range, float defaultValue, const GenericRange::Options& textOptions,
                 float displayMin, float displayMax);
    ~LinearRange() override = default;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    const float displayMin;
    const float displayMax;
};
} // namespace OV::ParamTypes
