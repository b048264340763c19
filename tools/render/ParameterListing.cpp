/*
 * Builds two tables of a processor's ranged parameters in the processor's order: a Markdown table
 * and an aligned plain-text one. Both use the same helpers. Continuous values come from the
 * parameter's own texts at the range ends, stepped values come from ParameterSteps, and the unit
 * is taken from the end texts.
 */
#include "ParameterListing.h"

#include "ParameterSteps.h"

#include <vector>

namespace
{
juce::String column (const juce::String& text, int width)
{
    // Every column is followed by two blanks. paddedRight never cuts, so a longer text pushes the
    // rest of the row along.
    return text.paddedRight (' ', width) + "  ";
}

juce::String valuesOf (const juce::RangedAudioParameter& parameter)
{
    if (ParameterSteps::isStepped (parameter))
        return ParameterSteps::valueTexts (parameter).joinIntoString (", ");

    // A continuous parameter shows only its two ends, read at normalised 0 and 1.
    return parameter.getText (0.0f, 1024) + " to " + parameter.getText (1.0f, 1024);
}
/** What the displayed values are counted in: the text after the number of an end text
    ("dB", "%", "Hz"), or the kind of a stepped parameter. */
juce::String unitOf (const juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return "switch";
    if (ParameterSteps::isStepped (parameter))
        return "choice";

    // The lower end is tried first. The unit is whatever follows the last digit, so "-6.0 dB"
    // gives "dB".
    for (auto end : {0.0f, 1.0f})
    {
        const auto text = parameter.getText (end, 1024).trim();
        const auto lastDigit = text.lastIndexOfAnyOf ("0123456789");
        if (lastDigit < 0)
            continue; // "-inf" names no unit
        const auto unit = text.substring (lastDigit + 1).trim();
        // An end text such as "20k" leaves only "k", which is reported as Hz.
        if (unit.isNotEmpty())
            return unit == "k" ? "Hz" : unit;
    }
    // Returned when no end text has anything after its last digit.
    return "-";
}

/** The parameters both tables list, in the processor's order. */
std::vector<const juce::RangedAudioParameter*> rangedParametersOf (const juce::AudioProcessor& processor)
{
    std::vector<const juce::RangedAudioParameter*> parameters;
    // Parameters that are not ranged are skipped, since neither table could give them a range.
    for (auto* each : processor.getParameters())
        if (const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (each))
            parameters.push_back (parameter);
    return parameters;
}
} // namespace

juce::String ParameterListing::markdown (const juce::AudioProcessor& processor)
{
    juce::String table;
    table << "| ID | name | values | default | unit | range of plain values |\n"
          << "|---|---|---|---|---|---|\n";

    for (const auto* parameter : rangedParametersOf (processor))
    {
        const auto& range = parameter->getNormalisableRange();
        // range.start and range.end are plain values, not the normalised 0 to 1 that getText
        // takes.
        table << "| `" << parameter->getParameterID() << "` | " << parameter->getName (1024) << " | "
              << valuesOf (*parameter) << " | " << parameter->getText (parameter->getDefaultValue(), 1024) << " | "
              << unitOf (*parameter) << " | " << juce::String (range.start) << " to " << juce::String (range.end)
              << " |\n";
    }
    return table;
}

juce::String ParameterListing::describe (const juce::AudioProcessor& processor)
{
    juce::String table;
    table << column ("ID", 20) << column ("range", 8) << column ("default", 8) << column ("shown as", 22)
          << "default shown as\n";

    for (const auto* parameter : rangedParametersOf (processor))
    {
        const auto& range = parameter->getNormalisableRange();
        const auto defaultValue = parameter->getDefaultValue();
        // The default column shows the plain value converted from the normalised default; the last
        // column shows that same default as display text.
        table << column (parameter->getParameterID(), 20)
              << column (juce::String (range.start) + ".." + juce::String (range.end), 8)
              << column (juce::String (parameter->convertFrom0to1 (defaultValue)), 8)
              << column (valuesOf (*parameter), 22) << parameter->getText (defaultValue, 1024) << "\n";
    }

    table << "\nA plain number is a value in the range column; anything else is read as a display text.\n";
    return table;
}
