#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <string>
#include <vector>

/** The given bytes in copyXmlToBinary's envelope (magic number, length, text), sized
    exactly, so that AddressSanitizer sees any read past the block's end. */
inline std::vector<char> stateBlockAround (const std::string& text)
{
    std::vector<char> block (8 + text.size());
    const juce::uint32 header[] = {juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                   juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size())};
    std::memcpy (block.data(), header, 8);
    std::memcpy (block.data() + 8, text.data(), text.size());
    return block;
}

/** What the processor saves as its state, as a host asks for it. */
inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
