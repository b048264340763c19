#pragma once

#include "MetaParameter.h"

namespace OV::ParamTypes
{
/** A 0..1 parameter shown as a whole percentage ("56%"). */
class Precentage : public MetaParameter<juce::AudioParameterFloat>
{
public:
    using MetaParameter<juce::AudioParameterFloat>::MetaParameter;
    ~Precentage() override = default;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
};

/** The same type under its correctly spelt name; the other spelling is the one other
    Orvane plug-ins know it by. */
using Percentage = Precentage;
} // namespace OV::ParamTypes
