/*
 * Splits one ID=VALUE argument at its first "=" and trims both sides, so "gain = a=b" gives ID
 * "gain" and value "a=b". A missing "=" or an empty ID fails before result is touched.
 */
#include "ParameterAssignment.h"

juce::Result ParameterAssignment::parse (const juce::String& argument, bool displayText, ParameterAssignment& result)
{
    const auto separator = argument.indexOfChar ('=');

    if (separator < 0)
        return juce::Result::fail ("expected ID=VALUE, got \"" + argument + "\"");

    const auto id = argument.substring (0, separator).trim();

    if (id.isEmpty())
        return juce::Result::fail ("missing parameter ID in \"" + argument + "\"");

    result.parameterID = id;
    result.value = argument.substring (separator + 1).trim();
    result.asDisplayText = displayText;
    return juce::Result::ok();
}
