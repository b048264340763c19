/*
 * Converts one typed value into a normalised value, or into a failure whose message starts with
 * the parameter ID. read sends plain numbers to readValue, which checks them against the
 * parameter's own range and step. Everything else goes to readDisplayText, which hands stepped
 * parameters to readSteppedText to match against their listed texts, and continuous ones to
 * readContinuousText, where DisplayTextProfile checks the number and unit. Input outside the range
 * fails; the remaining clamps only absorb rounding at the ends.
 */
#include "ParameterValueReader.h"

#include "DisplayTextProfile.h"
#include "NumberText.h"
#include "ParameterSteps.h"

#include <cmath>

namespace
{
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

juce::String numberText (double value)
{
    return juce::String (value);
}

// The words a switch is commonly typed as, beside its own display texts.
const juce::StringArray onWords{"on", "yes", "true"};
const juce::StringArray offWords{"off", "no", "false"};
} // namespace

ParameterValueReader::ParameterValueReader (const juce::RangedAudioParameter& p) : parameter (p) {}

juce::Result ParameterValueReader::fail (const juce::String& message) const
{
    return juce::Result::fail (parameter.getParameterID() + ": " + message);
}

bool ParameterValueReader::isSteppedParameter() const
{
    return ParameterSteps::isStepped (parameter);
}

juce::String ParameterValueReader::rangeText() const
{
    const auto& range = parameter.getNormalisableRange();
    return numberText (range.start) + " to " + numberText (range.end);
}

juce::String ParameterValueReader::displayRangeText() const
{
    // Display texts at normalised 0 and 1, used in messages about displayed values.
    return parameter.getText (0.0f, 1024) + " to " + parameter.getText (1.0f, 1024);
}

juce::Result ParameterValueReader::read (const juce::String& typed, float& normalisedValue) const
{
    const auto parsed = NumberText::parse (typed);

    if (parsed.isPlainNumber())
        return readValue (parsed.getNumber(), normalisedValue);

    return readDisplayText (typed, normalisedValue);
}

juce::Result ParameterValueReader::readValue (double value, float& normalisedValue) const
{
    const auto& range = parameter.getNormalisableRange();
    // The slack is a billionth of the span, so a value a rounding error past an end is accepted
    // and then clamped: for 0 to 10 the slack is 1e-8, so 10.000000001 reads as 10.
    const auto slack = 1.0e-9 * std::abs ((double) range.end - (double) range.start);

    if (value < (double) range.start - slack || value > (double) range.end + slack)
    {
        auto message = numberText (value) + " is outside its range " + rangeText();

        // Typing the displayed number without its unit is the likeliest slip.
        if (!isSteppedParameter())
        {
            const DisplayTextProfile profile (parameter);
            if (profile.hasUnit())
                message << " (plain numbers are values in that range; for a displayed value add its unit, as in "
                        << quoted (profile.withDisplayedUnit (numberText (value))) << ")";
            else
                message << " (plain numbers are values in that range; give a displayed value with --param-text)";
        }

        return fail (message);
    }

    const auto clamped = (float) juce::jlimit ((double) range.start, (double) range.end, value);

    // A stepped parameter needs a value that sits on a legal step: with -12 to 12 in steps of 1,
    // 2.5 snaps half a unit away and fails, while 3 passes.
    if (isSteppedParameter() && std::abs (range.snapToLegalValue (clamped) - clamped) > 1.0e-6f)
        return fail (numberText (value) + " is not one of its values (" + rangeText() + " in steps of " +
                     numberText (range.interval) + ")");

    // Kept within 0 to 1 in case the conversion rounds past an end.
    normalisedValue = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (clamped));
    return juce::Result::ok();
}

juce::Result ParameterValueReader::readDisplayText (const juce::String& typed, float& normalisedValue) const
{
    // Blank or whitespace-only input fails here, before either text reader runs.
    if (typed.trim().isEmpty())
        return fail ("no value given");

    return isSteppedParameter() ? readSteppedText (typed, normalisedValue)
                                : readContinuousText (typed, normalisedValue);
}

juce::Result ParameterValueReader::readSteppedText (const juce::String& typed, float& normalisedValue) const
{
    const auto displayed = ParameterSteps::valueTexts (parameter);
    const auto wanted = NumberText::comparable (typed);
    auto index = -1;

    // Both sides go through NumberText::comparable before they are compared. The loop stops at the
    // first match, so if two values share a text, the lower one wins.
    for (int i = 0; i < displayed.size() && index < 0; ++i)
        if (NumberText::comparable (displayed[i]) == wanted)
            index = i;

    // This fallback applies only to a boolean with exactly two texts, after its own texts have
    // been tried. An on word picks index 1, the end at normalised 1, and an off word picks index
    // 0.
    if (index < 0 && parameter.isBoolean() && displayed.size() == 2)
    {
        if (onWords.contains (wanted))
            index = 1;
        else if (offWords.contains (wanted))
            index = 0;
    }

    if (index < 0)
        return fail (quoted (typed.trim()) + " is not one of its values: " + displayed.joinIntoString (", "));

    // The parameter's own reader decides the value; the check guards against a text
    // that it reads differently from how it displays it.
    normalisedValue = parameter.getValueForText (displayed[index]);

    if (parameter.getText (normalisedValue, 1024) != displayed[index])
        return fail ("cannot read " + quoted (typed.trim()));

    return juce::Result::ok();
}

juce::Result ParameterValueReader::readContinuousText (const juce::String& typed, float& normalisedValue) const
{
    const DisplayTextProfile profile (parameter);
    const auto text = typed.trim();

    // A word the profile recognises goes straight to the parameter's own text conversion, with no
    // number or unit check.
    if (profile.isWord (text))
    {
        normalisedValue = parameter.getValueForText (text);
        return juce::Result::ok();
    }

    const auto parsed = NumberText::parse (text);

    // The failure message gives the default value's display text as an example.
    if (!parsed.hasNumber())
        return fail ("cannot read " + quoted (text) + ": expected a number in " + rangeText() +
                     " or a display text such as " + quoted (parameter.getText (parameter.getDefaultValue(), 1024)));

    // Outcomes: an unknown unit lists the accepted units, or says the parameter displays plain
    // numbers when it has none. An out-of-range value names the displayed ends, and an in-range
    // value falls through to conversion.
    switch (profile.check (parsed))
    {
    case DisplayTextProfile::Verdict::unknownUnit:
    {
        const auto units = profile.getUnits();
        return fail ("cannot read " + quoted (text) + ": " +
                     (units.isEmpty() ? juce::String ("it displays plain numbers")
                                      : "the unit must be " + units.joinIntoString (" or ")));
    }
    case DisplayTextProfile::Verdict::outOfRange:
        return fail (quoted (text) + " is outside its range " + displayRangeText());
    case DisplayTextProfile::Verdict::inRange:
        break;
    }

    // Clamped so that whatever the parameter's text conversion returns stays a valid normalised
    // value.
    normalisedValue = juce::jlimit (0.0f, 1.0f, parameter.getValueForText (text));
    return juce::Result::ok();
}
