#pragma once

#include <array>

namespace Dovrel
{
/** The biquad sections the crossovers are made of, as plain functions: the band
    splitter runs them per sample, and an FIR design (CrossoverFir) samples their
    impulse response on another thread. */
struct CrossoverSections
{
    /** b0, b1, b2, a1, a2, normalised by a0. Double precision, coefficients and
        state alike: at 8x oversampling a 20 Hz crossover puts the poles so close to
        z = 1 that float state alone bends the band sum by several dB. */
    using Coefficients = std::array<double, 5>;

    /** x1, x2, y1, y2 of one filter stage for one channel. */
    using State = std::array<double, 4>;

    /** A low-pass and a high-pass section for one crossover frequency. slopeMode 1:
        Butterworth sections, two of which in series make a 24 dB/oct Linkwitz-Riley
        filter; 0: one 12 dB/oct Linkwitz-Riley section. */
    static void lowAndHighPass (Coefficients& lowpass, Coefficients& highpass, float cutoffHz, float sampleRate,
                                int slopeMode) noexcept;

    /** The all-pass at the low crossover that keeps the high band in phase with the
        two below it. */
    static Coefficients allpass (float cutoffHz, float sampleRate, int slopeMode) noexcept;

    /** One step of one section. */
    static double process (const Coefficients& c, State& s, double x) noexcept;
};
} // namespace Dovrel
