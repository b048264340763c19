#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>

/** A fingerprint of a buffer's samples, bit for bit (FNV-1a over their bytes): two
    buffers with the same hash hold the same audio to the last bit. */
inline std::uint64_t hashOfSamples (const juce::AudioBuffer<float>& buffer)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            std::uint32_t bits;
            const auto sample = buffer.getSample (c, n);
            std::memcpy (&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}
