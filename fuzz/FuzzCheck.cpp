/*
 * Holds the property checks of the fuzz targets. require prints what broke to stderr and aborts;
 * the range checks build on it, reading each ranged parameter both normalised and converted into
 * its own units.
 */
#include "FuzzCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

void FuzzCheck::require (bool condition, const juce::String& what)
{
    if (condition)
        return;

    std::fprintf (stderr, "\nProperty broken: %s\n", what.toRawUTF8());
    std::fflush (stderr);
    // Aborting makes the fuzzer keep the input as a crash and brings down the replay test run.
    std::abort();
}

void FuzzCheck::requireInRange (const juce::RangedAudioParameter& parameter, const juce::String& after)
{
    const auto normalised = parameter.getValue();
    const auto& range = parameter.getNormalisableRange();
    // Converting through the parameter's own range catches a normalised value within 0 ... 1 that
    // still maps outside start ... end or to a non-finite value.
    const auto value = parameter.convertFrom0to1 (normalised);
    const auto where = parameter.getParameterID() + " after " + after;

    require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
             where + ": normalised value " + juce::String (normalised) + " is not within 0 ... 1");
    require (std::isfinite (value) && value >= range.start && value <= range.end,
             where + ": value " + juce::String (value) + " is not within " + juce::String (range.start) + " ... " +
                 juce::String (range.end));
}

void FuzzCheck::requireParametersInRange (juce::AudioProcessor& processor, const juce::String& after)
{
    // Parameters that are not RangedAudioParameter are skipped.
    for (auto* each : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
            requireInRange (*parameter, after);
}
