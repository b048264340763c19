#pragma once

#include <vector>

namespace Dovrel
{
/** Which delay the host bypass's dry path reads, and how it moves from one delay to
    another when the latency changes while the bypass is heard.

    A move takes glideSeconds: the old delay fades out over the first fadeFraction of
    it and the new one fades in over the last fadeFraction, each as a raised-cosine
    half, so that the two overlap in the middle third. Two delayed copies of one
    sound, summed, beat against each other, and as their weights move the phase of
    the sum turns faster or slower than the sound's own; with the short overlap that
    turn stays so small that the output never steps further from one sample to the
    next than the sound itself does (a tone of 30 Hz or more), where a straight
    crossfade over the whole glide steps a few per cent further. At rest the dry path
    reads one delay, exactly. Only prepare() allocates. */
class DryDelayCrossfade
{
public:
    static constexpr double glideSeconds = 0.02;
    static constexpr double fadeFraction = 2.0 / 3.0;

    /** Sizes the gains for blocks of up to maxSamples at this rate. Allocates. */
    void prepare (double sampleRate, int maxSamples);

    /** Reads at delay from the next block on, without a move; a move under way ends. */
    void jumpTo (int delay) noexcept;

    /** The delay to read from now on: the move to it starts with the next block, or
        when the move under way has ended. Only the latest delay asked for is kept. */
    void moveTo (int delay) noexcept { wanted = delay; }

    /** What the next block reads: the input delayed by from, weighted by fromGain,
        plus the input delayed by to, weighted by toGain. At rest the gains are
        nullptr and the block reads exactly the input delayed by to. */
    struct Taps
    {
        int from = 0, to = 0;
        const float* fromGain = nullptr;
        const float* toGain = nullptr;
    };

    /** The taps for the next numSamples samples (up to the prepared size). */
    Taps next (int numSamples) noexcept;

    bool isMoving() const noexcept { return position < length; }
    int getDelay() const noexcept { return to; }

private:
    /** 1 at u <= 0 down to exactly 0 at u >= 1, a raised-cosine half in between. */
    static float fadeOut (double u) noexcept;

    int from = 0, to = 0, wanted = 0;
    int position = 0, length = 1;
    std::vector<float> fromGains, toGains;
};
} // namespace Dovrel
