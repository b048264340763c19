#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** Turns fuzzer bytes into text the way text reaches the plug-in: valid UTF-8 is
    decoded, anything else is taken byte by byte as Latin-1. A zero byte ends a
    JUCE string, so it never appears in one. */
class FuzzText
{
public:
    static juce::String fromBytes (const uint8_t* data, size_t size);

    /** Splits at zero bytes, as a command line arrives in argv. */
    static juce::StringArray splitAtZeros (const uint8_t* data, size_t size, int maximumParts);
};
