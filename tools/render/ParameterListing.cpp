#include "ParameterListing.h"

#include "ParameterSteps.h"

namespace
{
juce::String column (const juce::String& text, int width)
{
    return text.paddedRight (' ', width) + "  ";
}

juce::String valuesOf (const juce::RangedAudioParameter& parameter)
{
    if (ParameterSteps::isStepped (parameter))
        return ParameterSteps::valueTexts (parameter).joinIntoString (", ");

    return parameter.getText (0.0f, 1024) + " to " + parameter.getText (1.0f, 1024);
}
} // namespace

juce::String ParameterListing::describe (const juce::AudioProcessor& processor)
{
    juce::String table;
    table << column ("ID", 20) << column ("range", 8) << column ("default", 8) << column ("shown as", 22)
          << "default shown as\n";

    for (auto* each : processor.getParameters ())
    {
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (each);
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange ();
        const auto defaultValue = parameter->getDefaultValue ();
        table << column (parameter->getParameterID (), 20)
              << column (juce::String (range.start) + ".." + juce::String (range.end), 8)
              << column (juce::String (parameter->convertFrom0to1 (defaultValue)), 8)
              << column (valuesOf (*parameter), 22) << parameter->getText (defaultValue, 1024) << "\n";
    }

    table << "\nA plain number is a value in the range column; anything else is read as a display text.\n";
    return table;
}
