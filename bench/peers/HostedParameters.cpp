#include "HostedParameters.h"

namespace
{
// JUCE's VST3 wrapper publishes a string ID as its hash, kept positive for hosts
// that take parameter IDs as signed numbers.
juce::String vst3IdFor (const juce::String& parameterID)
{
    return juce::String ((juce::uint32) parameterID.hashCode() & 0x7fffffffu);
}
} // namespace

juce::AudioProcessorParameter* HostedParameters::find (juce::AudioPluginInstance& plugin,
                                                       const juce::String& parameterID)
{
    const auto asVst3 = vst3IdFor (parameterID);

    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (const auto id = hosted->getParameterID(); id == parameterID || id == asVst3)
                return parameter;

    return nullptr;
}

bool HostedParameters::setText (juce::AudioPluginInstance& plugin, const juce::String& parameterID,
                                const juce::String& text, juce::String& problem)
{
    auto* parameter = find (plugin, parameterID);

    if (parameter == nullptr)
    {
        problem = "no parameter " + parameterID.quoted();
        return false;
    }

    parameter->setValueNotifyingHost (parameter->getValueForText (text));

    // Plug-ins answer text they do not know with some value of their own choosing.
    if (const auto shown = parameter->getCurrentValueAsText(); !shown.equalsIgnoreCase (text))
    {
        problem = parameterID + " shows " + shown.quoted() + " when set to " + text.quoted();
        return false;
    }

    return true;
}
