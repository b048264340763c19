/*
 * Chooses which delayed copy of the input the host-bypass dry path reads, and shapes each move
 * between delays as two raised-cosine gain curves. prepare() sizes the gain buffers and sets the
 * glide length, moveTo() records the delay wanted, and next() is called once per block: it starts
 * a move from the current delay only once the previous move has ended, and fills per-sample gains
 * for the block while a move runs.
 */
#include "engine/DryDelayCrossfade.h"

#include <algorithm>
#include <cmath>

namespace Dovrel
{
void DryDelayCrossfade::prepare (double sampleRate, int maxSamples)
{
    const auto samples = (size_t) std::max (1, maxSamples);
    fromGains.assign (samples, 0.0f);
    toGains.assign (samples, 1.0f);
    // At 48 kHz, lround(0.02 * 48000) = 960 samples; the floor of 1 keeps the division in next()
    // from being by zero.
    length = std::max (1, (int) std::lround (glideSeconds * sampleRate));
    // Keeps the delay already chosen but ends any move, since a new length could leave position
    // part-way through.
    jumpTo (to);
}

void DryDelayCrossfade::jumpTo (int delay) noexcept
{
    from = to = wanted = delay;
    position = length;
}

float DryDelayCrossfade::fadeOut (double u) noexcept
{
    if (u <= 0.0)
        return 1.0f;
    if (u >= 1.0)
        return 0.0f;
    return (float) (0.5 + 0.5 * std::cos (3.14159265358979323846 * u));
}

DryDelayCrossfade::Taps DryDelayCrossfade::next (int numSamples) noexcept
{
    // A delay asked for during a move waits here until that move has finished.
    if (!isMoving() && wanted != to)
    {
        from = to;
        to = wanted;
        position = 0;
    }

    if (!isMoving())
        return {to, to, nullptr, nullptr};

    // Capped at the prepared buffer size.
    const auto n = (int) std::min ((size_t) std::max (0, numSamples), fromGains.size());
    for (int i = 0; i < n; ++i)
    {
        // Counted from 1, so that the last sample of the move reads the new delay alone.
        const auto progress = std::min (1.0, (double) (position + i + 1) / (double) length);
        // With fadeFraction 2/3 the old delay reaches 0 at progress 2/3 (sample 640 of 960), while
        // the new one is still 0 up to progress 1/3 (sample 320) and reaches 1 at the last sample.
        fromGains[(size_t) i] = fadeOut (progress / fadeFraction);
        toGains[(size_t) i] = fadeOut ((1.0 - progress) / fadeFraction);
    }

    position = std::min (length, position + n);
    return {from, to, fromGains.data(), toGains.data()};
}
} // namespace Dovrel
