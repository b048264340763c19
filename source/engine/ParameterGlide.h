#pragma once

#include <cstdint>
#include <vector>

namespace Dovrel
{
/** A parameter that reaches the audio without steps, whatever size the host's blocks.

    The host gives one value per block, at the block's start. The glide draws a line
    through those values, each placed delaySeconds after its block's start, and
    averages that line over the last lengthSeconds: a jump becomes a smooth ramp of
    about lengthSeconds, and automation that changes course only at block starts
    comes out the same, sample for sample, whether the host sent it in small blocks
    or in large ones, as long as no block is longer than the delay. (A smoother
    without the delay would have to guess, in a long block, where the values go
    next; the result would depend on the block size, and that difference is the
    zipper noise.) Longer blocks still glide, holding the latest value where the
    line runs out.

    At rest every value is exactly the target, so a steady setting gives exactly
    what it would without the glide. Only prepare() allocates. */
class ParameterGlide
{
public:
    static constexpr double delaySeconds = 0.012;
    static constexpr double lengthSeconds = 0.02;

    /** Sizes everything for blocks of up to maxSamples at rates up to maxSampleRate,
        and starts at the rate sampleRate. Allocates. */
    void prepare (double sampleRate, double maxSampleRate, int maxSamples);

    /** A new rate, at most the prepared maximum: any glide under way ends at its target. */
    void setSampleRate (double sampleRate) noexcept;

    /** The value at the start of the next block; call once before each fill(). */
    void setTarget (float target) noexcept;

    /** Ends any glide: the next block starts at the target. */
    void jumpToTarget() noexcept;

    float getTarget() const noexcept { return target; }

    /** Whether the next block, or what is left of the current one, moves. */
    bool isGliding() const noexcept { return gliding; }

    /** The next numSamples values (numSamples up to the prepared size). */
    const float* fill (int numSamples) noexcept;

    /** The next numSamples values divided by the target: 1 at rest, exactly. For
        gains that are applied as they are and only need the glide on top. */
    const float* fillRelative (int numSamples) noexcept;

    /** The next numSamples values while the glide moves; at rest nullptr, and the
        block passes without writing anything. */
    const float* fillMoving (int numSamples) noexcept;

    /** The delay and the averaging length in samples at the current rate. */
    int getDelaySamples() const noexcept { return delay; }
    int getLengthSamples() const noexcept { return length; }

private:
    struct Point
    {
        std::int64_t time;
        double value;
    };

    void startGliding (float newTarget) noexcept;
    void push (std::int64_t time, double value) noexcept;
    double lineAt (std::int64_t time) noexcept;
    void settle() noexcept;

    float target = 0.0f;
    bool gliding = false;
    bool started = false;
    std::int64_t now = 0;            // samples since preparation
    std::int64_t lastBlockStart = 0; // when setTarget() last ran
    std::int64_t restAt = 0;         // from here on the average is the target
    int delay = 1, length = 1;

    // The line: the point it passed last and the points still ahead of it.
    Point passed{0, 0.0};
    std::vector<Point> ahead;
    std::size_t aheadFirst = 0, aheadCount = 0;

    // The last `length` values of the line and their sum, for the average.
    std::vector<float> history;
    int historyPosition = 0;
    double historySum = 0.0;

    std::vector<float> values;
};
} // namespace Dovrel
