/*
 * Decides whether a parameter has a short list of fixed values, and lists their display texts by
 * sampling evenly across the normalised range.
 */
#include "ParameterSteps.h"

bool ParameterSteps::isStepped (const juce::RangedAudioParameter& parameter)
{
    const auto numSteps = parameter.getNumSteps();
    return parameter.isBoolean() || parameter.isDiscrete() || (numSteps >= 2 && numSteps <= maxListedValues);
}

juce::StringArray ParameterSteps::valueTexts (const juce::RangedAudioParameter& parameter)
{
    juce::StringArray texts;

    if (!isStepped (parameter))
        return texts;

    // A step count below 2 is raised to 2, so the divisor is never zero; three steps give texts at
    // 0, 0.5 and 1.
    const auto numSteps = juce::jmax (2, parameter.getNumSteps());
    for (int i = 0; i < numSteps; ++i)
        texts.add (parameter.getText ((float) i / (float) (numSteps - 1), 1024));

    return texts;
}
