#pragma once

#include <atomic>

namespace Dovrel
{
/** The levels the audio thread publishes for the editor's meters and curve
    display: single atomics, written per sample, read by the editor's timer. */
struct EngineLevels
{
    /** Highest level of one band since the editor last read it, in dB. */
    struct Band
    {
        std::atomic<float> inputLevel{-80.0f};
        std::atomic<float> outputLevel{-80.0f};
    };

    Band low, mid, high;

    std::atomic<float> preLevelNegative{0.0f}, preLevelPositive{0.0f};
    std::atomic<float> postLevelNegative{0.0f}, postLevelPositive{0.0f};

    /** Keeps the highest level since the editor last read it. A load and a store,
        not a compare-and-swap: losing a race against the editor's reset is harmless. */
    static void raisePeak (std::atomic<float>& peak, float level) noexcept
    {
        if (level > peak.load (std::memory_order_relaxed))
            peak.store (level, std::memory_order_relaxed);
    }
};
} // namespace Dovrel
