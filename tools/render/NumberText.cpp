/*
 * Splits a text into an optional sign, a decimal number with optional fraction and exponent, and
 * the remainder. It scans by hand, so only digits, one point and an exponent followed by digits
 * are taken as the number. A text with no digits, or whose number is not finite, comes back with
 * no number and the whole trimmed text as both its unit and its suffix.
 */
#include "NumberText.h"

#include <cmath>

namespace
{
bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

NumberText NumberText::parse (const juce::String& text)
{
    NumberText result;
    const auto trimmed = text.trim();
    const auto length = trimmed.length();
    int i = 0;

    auto digitsFrom = [&] (int start)
    {
        auto end = start;
        while (end < length && isDigit (trimmed[end]))
            ++end;
        return end;
    };

    const auto negative = trimmed[0] == '-';
    if (trimmed[0] == '-' || trimmed[0] == '+')
        ++i;

    const auto integerStart = i;
    i = digitsFrom (i);
    auto digitCount = i - integerStart;

    if (i < length && trimmed[i] == '.')
    {
        const auto fractionStart = i + 1;
        i = digitsFrom (fractionStart);
        result.decimalPlaces = i - fractionStart;
        digitCount += result.decimalPlaces;
    }

    // ".5" and "5." both count as numbers, while a lone "." or "-" does not.
    if (digitCount == 0)
    {
        result.unit = trimmed;
        result.suffix = trimmed;
        return result;
    }

    // An exponent only counts when digits follow it, so "6e" stays 6 with unit "e".
    if (i < length && (trimmed[i] == 'e' || trimmed[i] == 'E'))
    {
        auto exponentStart = i + 1;
        if (exponentStart < length && (trimmed[exponentStart] == '-' || trimmed[exponentStart] == '+'))
            ++exponentStart;

        const auto exponentEnd = digitsFrom (exponentStart);
        if (exponentEnd > exponentStart)
            i = exponentEnd;
    }

    // juce::String's reading is independent of the C locale; the sign is read here.
    const auto magnitude = trimmed.substring (integerStart, i).getDoubleValue();

    // A magnitude that is not finite counts as no number at all, so the whole text becomes the
    // unit.
    if (!std::isfinite (magnitude))
    {
        result.unit = trimmed;
        result.suffix = trimmed;
        return result;
    }

    // The sign was skipped before reading, and the exponent is part of the number: "-1.5e3 Hz"
    // gives -1500, suffix " Hz" and unit "Hz".
    result.numberFound = true;
    result.number = negative ? -magnitude : magnitude;
    result.suffix = trimmed.substring (i);
    result.unit = result.suffix.trim();
    return result;
}

// Applied to both sides of every unit comparison, so "K Hz" and "kHz" match.
juce::String NumberText::comparable (const juce::String& text)
{
    return text.toLowerCase().removeCharacters (" \t\r\n");
}
