/*
 * Sets one command-line parameter on the engine's tree. apply looks the ID up and has
 * ParameterValueReader turn the typed text into a normalised value. Only then does it set that
 * value with host notification, so a failed read leaves the parameter as it was. describe reads a
 * value back as display text and is meant to be called after all assignments.
 */
#include "ParameterSetter.h"

#include "ParameterValueReader.h"

ParameterSetter::ParameterSetter (juce::AudioProcessorValueTreeState& p) : parameters (p) {}

juce::Result ParameterSetter::unknownParameter (const juce::String& parameterID) const
{
    juce::String message = "unknown parameter \"" + parameterID + "\"";

    // This scan only builds the hint: the first parameter whose ID matches when case is ignored is
    // suggested, so "IN" for "in" gets a "did you mean".
    for (auto* each : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (each))
            if (ranged->getParameterID().equalsIgnoreCase (parameterID))
                return juce::Result::fail (message + " (did you mean \"" + ranged->getParameterID() + "\"?)");

    return juce::Result::fail (message + " (--list-params shows them all)");
}

juce::Result ParameterSetter::apply (const ParameterAssignment& assignment) const
{
    auto* parameter = parameters.getParameter (assignment.parameterID);

    if (parameter == nullptr)
        return unknownParameter (assignment.parameterID);

    const ParameterValueReader reader (*parameter);
    auto normalised = 0.0f;
    const auto result = assignment.asDisplayText ? reader.readDisplayText (assignment.value, normalised)
                                                 : reader.read (assignment.value, normalised);

    if (result.failed())
        return result;

    // Reached only on success. A reader may write normalised before it fails, which is why the
    // value is ignored on every failure path above.
    parameter->setValueNotifyingHost (normalised);
    return juce::Result::ok();
}

juce::String ParameterSetter::describe (const juce::String& parameterID) const
{
    if (auto* parameter = parameters.getParameter (parameterID))
        return parameter->getCurrentValueAsText();

    // An unknown ID gives an empty text.
    return {};
}
