#include "DisplayTextProfile.h"

#include <cmath>
#include <limits>

namespace
{
// Enough samples to meet every unit a display switches between (Hz and kHz) and
// the ends of the displayed span.
constexpr int numSamples = 1000;
} // namespace

DisplayTextProfile::DisplayTextProfile (const juce::RangedAudioParameter& parameter)
{
    struct Sample
    {
        NumberText text;
        juce::String comparableUnit;
    };

    std::vector<Sample> samples;

    for (int i = 0; i <= numSamples; ++i)
    {
        const auto text = parameter.getText ((float) i / (float) numSamples, 1024);
        const auto parsed = NumberText::parse (text);

        if (!parsed.hasNumber())
        {
            words.addIfNotAlreadyThere (NumberText::comparable (text));
            continue;
        }

        const auto unit = NumberText::comparable (parsed.getUnit());
        if (findUnit (unit) == nullptr)
            units.push_back ({unit, parsed.getUnit(), parsed.getSuffix()});

        samples.push_back ({parsed, unit});
    }

    lowest = std::numeric_limits<double>::max();
    highest = std::numeric_limits<double>::lowest();
    auto finestStep = std::numeric_limits<double>::max();

    for (const auto& sample : samples)
    {
        const auto scale = scaleOf (sample.comparableUnit);
        const auto value = sample.text.getNumber() * scale;
        lowest = std::min (lowest, value);
        highest = std::max (highest, value);
        finestStep = std::min (finestStep, std::pow (10.0, -sample.text.getDecimalPlaces()) * scale);
        anyNumber = true;
    }

    // Displayed ends are rounded: a typed value within half the finest displayed step
    // of them is what the display itself would show, so it still counts as in range.
    tolerance = anyNumber ? finestStep / 2.0 : 0.0;
}

const DisplayTextProfile::Unit* DisplayTextProfile::findUnit (const juce::String& comparableUnit) const
{
    for (const auto& unit : units)
        if (unit.comparable == comparableUnit)
            return &unit;

    return nullptr;
}

double DisplayTextProfile::scaleOf (const juce::String& comparableUnit) const
{
    // A kilo unit beside its base unit (kHz beside Hz) counts in thousands of it.
    if (comparableUnit.startsWithChar ('k') && findUnit (comparableUnit.substring (1)) != nullptr)
        return 1000.0;

    return 1.0;
}

DisplayTextProfile::Verdict DisplayTextProfile::check (const NumberText& typed) const
{
    const auto unit = NumberText::comparable (typed.getUnit());

    if (!anyNumber || findUnit (unit) == nullptr)
        return Verdict::unknownUnit;

    const auto value = typed.getNumber() * scaleOf (unit);

    if (value < lowest - tolerance || value > highest + tolerance)
        return Verdict::outOfRange;

    return Verdict::inRange;
}

bool DisplayTextProfile::isWord (const juce::String& text) const
{
    return words.contains (NumberText::comparable (text));
}

juce::StringArray DisplayTextProfile::getUnits() const
{
    juce::StringArray result;
    for (const auto& unit : units)
        if (unit.asDisplayed.isNotEmpty())
            result.add (unit.asDisplayed);
    return result;
}

bool DisplayTextProfile::hasUnit() const
{
    return !getUnits().isEmpty();
}

juce::String DisplayTextProfile::withDisplayedUnit (const juce::String& number) const
{
    for (const auto& unit : units)
        if (unit.asDisplayed.isNotEmpty())
            return number + unit.suffix;

    return number;
}
