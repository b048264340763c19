#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Text as UTF-16 bytes, little- or big-endian, with or without the byte-order mark:
    files as other programs and systems write them. */
inline std::string utf16Bytes (const juce::String& text, bool bigEndian, bool withMark)
{
    std::string bytes;
    const auto put = [&] (unsigned unit)
    {
        const auto high = (char) ((unit >> 8) & 0xff), low = (char) (unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    if (withMark)
        put (0xfeff);
    const auto units = text.toUTF16();
    for (auto* unit = units.getAddress(); *unit != 0; ++unit)
        put ((unsigned) *unit);
    return bytes;
}
