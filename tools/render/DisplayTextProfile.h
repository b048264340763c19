#pragma once

#include "NumberText.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** What a continuous parameter's display texts look like: the units they use, the
    words that stand for end values (such as "-inf") and the span of the displayed
    numbers. Learned by sampling the parameter's own texts across its range, so a typed
    text can be checked against them before the parameter's lenient reader (which
    turns anything into some value) sees it. */
class DisplayTextProfile
{
public:
    explicit DisplayTextProfile (const juce::RangedAudioParameter& parameter);

    enum class Verdict
    {
        inRange,
        unknownUnit,
        outOfRange
    };

    /** Checks a typed number and unit against the displayed units and span. */
    Verdict check (const NumberText& typed) const;

    /** True when the text is one of the words the parameter displays instead of a number. */
    bool isWord (const juce::String& text) const;

    /** The units, as displayed ("dB"; "Hz", "kHz"), for messages. */
    juce::StringArray getUnits() const;

    /** The typed number followed by the first displayed unit, as in "6 dB" for 6. */
    juce::String withDisplayedUnit (const juce::String& number) const;

    bool hasUnit() const;

private:
    struct Unit
    {
        juce::String comparable, asDisplayed, suffix;
    };

    double scaleOf (const juce::String& comparableUnit) const;
    const Unit* findUnit (const juce::String& comparableUnit) const;

    std::vector<Unit> units;
    juce::StringArray words;
    double lowest = 0.0, highest = 0.0, tolerance = 0.0;
    bool anyNumber = false;
};
