#include "engine/ParameterGlide.h"

#include <algorithm>
#include <cmath>

namespace Dovrel
{
namespace
{
    // Points ahead of the line: one per block within the delay. Tiny blocks that
    // would need more move the newest point instead of adding one.
    constexpr std::size_t maxPointsAhead = 1024;
} // namespace

void ParameterGlide::prepare (double sampleRate, double maxSampleRate, int maxSamples)
{
    const auto longest = (std::size_t) std::ceil (lengthSeconds * std::max (sampleRate, maxSampleRate)) + 1;
    history.assign (longest, 0.0f);
    ahead.assign (maxPointsAhead, Point{});
    values.assign ((std::size_t) std::max (1, maxSamples), 0.0f);
    now = lastBlockStart = 0;
    setSampleRate (sampleRate);
}

void ParameterGlide::setSampleRate (double sampleRate) noexcept
{
    delay = std::max (1, (int) std::lround (delaySeconds * sampleRate));
    length = std::clamp ((int) std::lround (lengthSeconds * sampleRate), 1, std::max (1, (int) history.size()));
    settle();
}

void ParameterGlide::jumpToTarget() noexcept
{
    settle();
}

void ParameterGlide::settle() noexcept
{
    gliding = false;
    aheadCount = 0;
}

void ParameterGlide::setTarget (float newTarget) noexcept
{
    // The processor hands over numbers only; anything else keeps the last one.
    if (!std::isfinite (newTarget))
        return;

    if (gliding)
        push (now + delay, newTarget);
    else if (newTarget != target)
        startGliding (newTarget);

    target = newTarget;
    lastBlockStart = now;
}

void ParameterGlide::startGliding (float newTarget) noexcept
{
    // Until now the line has held the old value, which is all the average has seen.
    std::fill (history.begin(), history.begin() + length, target);
    historySum = (double) target * (double) length;
    historyPosition = 0;

    passed = {now, (double) target};
    aheadCount = 0;
    gliding = true;

    // The last block's point lies ahead still when that block was shorter than the delay.
    if (lastBlockStart + delay > now)
        push (lastBlockStart + delay, target);

    push (now + delay, newTarget);
}

void ParameterGlide::push (std::int64_t time, double value) noexcept
{
    const auto& last = aheadCount > 0 ? ahead[(aheadFirst + aheadCount - 1) % ahead.size()] : passed;
    if (value != last.value)
        restAt = time + length;

    // A line that ran out (a block longer than the delay) holds its last value until
    // now and goes on from here, so that it never jumps.
    if (aheadCount == 0 && passed.time < now)
        passed.time = now;

    if (aheadCount > 0 && (aheadCount == ahead.size() || last.time >= time))
    {
        ahead[(aheadFirst + aheadCount - 1) % ahead.size()] = {time, value};
        return;
    }

    ahead[(aheadFirst + aheadCount) % ahead.size()] = {time, value};
    ++aheadCount;
}

double ParameterGlide::lineAt (std::int64_t time) noexcept
{
    while (aheadCount > 0 && time >= ahead[aheadFirst].time)
    {
        passed = ahead[aheadFirst];
        aheadFirst = (aheadFirst + 1) % ahead.size();
        --aheadCount;
    }

    if (aheadCount == 0)
        return passed.value;

    const auto& next = ahead[aheadFirst];
    return passed.value +
           (next.value - passed.value) * (double) (time - passed.time) / (double) (next.time - passed.time);
}

const float* ParameterGlide::fill (int numSamples) noexcept
{
    const auto n = std::min ((std::size_t) std::max (0, numSamples), values.size());
    const auto invLength = 1.0 / (double) length;

    std::size_t i = 0;
    for (; gliding && i < n; ++i)
    {
        const auto time = now + (std::int64_t) i;
        if (time >= restAt)
        {
            // The average has seen nothing but the target for a whole length.
            settle();
            break;
        }

        const auto value = (float) lineAt (time);
        auto& oldest = history[(std::size_t) historyPosition];
        historySum += (double) value - (double) oldest;
        oldest = value;
        historyPosition = historyPosition + 1 == length ? 0 : historyPosition + 1;
        values[i] = (float) (historySum * invLength);
    }

    std::fill (values.begin() + (std::ptrdiff_t) i, values.begin() + (std::ptrdiff_t) n, target);
    now += (std::int64_t) n;
    return values.data();
}

const float* ParameterGlide::fillMoving (int numSamples) noexcept
{
    if (gliding)
        return fill (numSamples);

    now += (std::int64_t) std::min ((std::size_t) std::max (0, numSamples), values.size());
    return nullptr;
}

const float* ParameterGlide::fillRelative (int numSamples) noexcept
{
    const auto n = std::min ((std::size_t) std::max (0, numSamples), values.size());

    if (!gliding)
    {
        std::fill (values.begin(), values.begin() + (std::ptrdiff_t) n, 1.0f);
        now += (std::int64_t) n;
        return values.data();
    }

    fill (numSamples);
    for (std::size_t i = 0; i < n; ++i)
        values[i] /= target;

    return values.data();
}
} // namespace Dovrel
