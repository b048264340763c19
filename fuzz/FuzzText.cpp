/*
 * Converts raw fuzzer bytes into juce::String after dropping every zero byte, and splits a byte
 * run at its zeros into several such strings.
 */
#include "FuzzText.h"

juce::String FuzzText::fromBytes (const uint8_t* data, size_t size)
{
    juce::MemoryBlock bytes;

    // Zeros are removed rather than ending the text, so "a\0b" becomes "ab".
    for (size_t i = 0; i < size; ++i)
        if (data[i] != 0)
            bytes.append (data + i, 1);

    const auto* text = static_cast<const char*> (bytes.getData());
    const auto length = (int) bytes.getSize();

    if (length == 0)
        return {};

    if (juce::CharPointer_UTF8::isValidString (text, length))
        return juce::String::fromUTF8 (text, length);

    juce::String latin1;
    // Each Latin-1 character takes at most two bytes in UTF-8, so twice the length is enough.
    latin1.preallocateBytes ((size_t) length * 2);

    for (int i = 0; i < length; ++i)
        latin1 += juce::String::charToString ((juce::juce_wchar) (uint8_t) text[i]);

    return latin1;
}

juce::StringArray FuzzText::splitAtZeros (const uint8_t* data, size_t size, int maximumParts)
{
    juce::StringArray parts;
    size_t start = 0;

    // Letting i reach size closes the last part; once maximumParts are collected the rest is
    // ignored, so "a\0\0b" gives "a", "" and "b".
    for (size_t i = 0; i <= size && parts.size() < maximumParts; ++i)
    {
        if (i == size || data[i] == 0)
        {
            parts.add (fromBytes (data + start, i - start));
            start = i + 1;
        }
    }

    return parts;
}
