#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>

/** The zipper measure: a 110 + 330 Hz tone through the engine while a parameter is
    swept, rendered in two block sizes; what differs above 2.5 kHz (the tone has
    nothing there) is the zipper noise. */
namespace ZipperMeasure
{
/** Peaks of the tone: -12 dBFS, and -10 dBFS, where a driven distortion stage
    feeds the band dynamics more of its harmonics. */
inline constexpr float minus12dBFS = 0.2512f, minus10dBFS = 0.3162f;

/** 110 Hz and 330 Hz, peaking at peak. */
inline juce::AudioBuffer<float> tone (int channels, int samples, double rate, float peak = minus12dBFS)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    const auto amplitude = peak / 1.5396f;
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < samples; ++n)
        {
            const auto t = (double) n / rate;
            constexpr auto twoPi = 2.0 * juce::MathConstants<double>::pi;
            buffer.setSample (c, n, amplitude * (float) (std::sin (twoPi * 110.0 * t) + std::sin (twoPi * 330.0 * t)));
        }
    return buffer;
}

/** Two Butterworth sections: a fourth-order high-pass. */
struct HighPass
{
    HighPass (double cutoff, double rate)
    {
        const auto k = std::tan (juce::MathConstants<double>::pi * cutoff / rate);
        for (size_t s = 0; s < 2; ++s)
        {
            const auto q = s == 0 ? 0.54119610 : 1.30656296;
            const auto norm = 1.0 / (1.0 + k / q + k * k);
            sections[s] = {norm, -2.0 * norm, norm, 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm};
        }
    }

    double operator() (double x)
    {
        for (size_t s = 0; s < 2; ++s)
        {
            const auto& c = sections[s];
            auto& z = state[s];
            const auto y = c[0] * x + z[0];
            z[0] = c[1] * x - c[3] * y + z[1];
            z[1] = c[2] * x - c[4] * y;
            x = y;
        }
        return x;
    }

    std::array<std::array<double, 5>, 2> sections;
    std::array<std::array<double, 2>, 2> state{};
};

inline double decibels (double x)
{
    return 20.0 * std::log10 (std::max (x, 1.0e-12));
}

/** Peak of the difference of two renders above 2.5 kHz, in dBFS. */
inline double zipperPeakDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, double rate)
{
    double peak = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
    {
        HighPass highPass (2500.0, rate);
        for (int n = 0; n < a.getNumSamples(); ++n)
            peak = std::max (peak, std::abs (highPass ((double) a.getSample (c, n) - (double) b.getSample (c, n))));
    }
    return decibels (peak);
}
} // namespace ZipperMeasure
