#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace OV
{
/** A JUCE parameter that tells the host it is a meta-parameter: changing it may
    change others, so hosts must not cache their values across a change. */
template <typename ParameterType> class MetaParameter : public ParameterType
{
public:
    using ParameterType::ParameterType;
    ~MetaParameter() override = default;

    bool isMetaParameter() const override { return true; }
};
} // namespace OV
