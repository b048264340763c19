#pragma once

#include <cmath>

namespace Dovrel
{
/** The linear gain of a level in dB. Not juce::Decibels::decibelsToGain: that one
    multiplies by 0.05, which rounds differently from this division by 20 for some
    levels, and every saved session would then sound different in its last bits. */
inline float gainForDecibels (float decibels) noexcept
{
    return std::pow (10.0f, decibels / 20.0f);
}
} // namespace Dovrel
