#pragma once

#include "LogNormRange.h"
#include "MetaParameter.h"

namespace OV::ParamTypes
{
/** 20 Hz .. 20 kHz, x -> 20 * 1000^x. Shared by the crossover parameters and the
    controls that show or edit them. */
static const juce::NormalisableRange<float> fullFrequencyRange = OV::LogNormRange (20.0f, 20000.0f);

/** A 0..1 parameter shown as a frequency on the full audible range ("88 Hz", "2.5 kHz"). */
class FullFrequencyRange : public MetaParameter<juce::AudioParameterFloat>
{
public:
    using MetaParameter<juce::AudioParameterFloat>::MetaParameter;
    ~FullFrequencyRange() override = default;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    /** Frequency text for a value in Hz, as the parameter shows it. */
    static juce::String frequencyToText (float hz);
};
} // namespace OV::ParamTypes
