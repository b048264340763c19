#pragma once

#include <juce_core/juce_core.h>

/** A text split into a leading decimal number and whatever follows it, such as
    "+6.0 dB" into +6 and "dB". Reading is locale-independent. */
class NumberText
{
public:
    static NumberText parse (const juce::String& text);

    bool hasNumber() const noexcept { return numberFound; }

    /** True when the whole text, blanks around it aside, is a number. */
    bool isPlainNumber() const noexcept { return numberFound && unit.isEmpty(); }

    double getNumber() const noexcept { return number; }

    /** Digits written after the decimal point. */
    int getDecimalPlaces() const noexcept { return decimalPlaces; }

    /** What follows the number, trimmed ("dB", "kHz", "%"); empty for a plain number. */
    const juce::String& getUnit() const noexcept { return unit; }

    /** What follows the number exactly as written, leading blanks included (" dB"). */
    const juce::String& getSuffix() const noexcept { return suffix; }

    /** The form in which units are compared: lower case, without blanks. */
    static juce::String comparable (const juce::String& text);

private:
    bool numberFound = false;
    double number = 0.0;
    int decimalPlaces = 0;
    juce::String unit, suffix;
};
