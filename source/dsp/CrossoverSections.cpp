#include "dsp/CrossoverSections.h"

#include <algorithm>
#include <cmath>

namespace Dovrel
{
namespace
{
    // pi and the square root of two to float precision, not juce::MathConstants: the
    // crossovers' coefficients have always been computed with these, and every saved
    // session must keep its sound to the last bit (the difference is 1e-8 of a crossover
    // frequency).
    constexpr double pi = 3.1415927;
    constexpr double sqrt2 = 1.4142135;

    // Smallest normal float: anything below it is flushed so that decaying filter
    // tails never slow the processor down with denormals.
    constexpr float smallestNormal = 1.1754944e-38f;

    void setCoefficients (CrossoverSections::Coefficients& c, double b0, double b1, double b2, double a1,
                          double a2) noexcept
    {
        c = {b0, b1, b2, a1, a2};
    }

} // namespace

void CrossoverSections::lowAndHighPass (Coefficients& lowpass, Coefficients& highpass, float cutoffHz, float sampleRate,
                                        int slopeMode) noexcept
{
    // At 8x oversampling a 20 Hz crossover has its poles so close to z = 1 that
    // float arithmetic can push one outside the unit circle.
    const auto f = (double) cutoffHz;
    const auto fs = (double) sampleRate;

    if (slopeMode == 1)
    {
        // Butterworth section; two in series make a 24 dB/oct Linkwitz-Riley filter.
        const auto K = std::tan (pi * f / fs);

        const auto d = 1.0 / K;
        const auto g = 1.0 / (d * d + sqrt2 * d + 1.0);
        setCoefficients (lowpass, g, 2.0 * g, g, 2.0 * g * (1.0 - d * d), g * (1.0 - sqrt2 * d + d * d));

        const auto h = 1.0 / (sqrt2 * K + 1.0 + K * K);
        setCoefficients (highpass, h, -2.0 * h, h, 2.0 * h * (K * K - 1.0), h * (1.0 - sqrt2 * K + K * K));
    }
    else
    {
        // 12 dB/oct Linkwitz-Riley section.
        const auto w = pi * f;
        const auto k = w / std::tan (w / fs);
        const auto n = k * k + w * w + 2.0 * k * w;
        const auto a1 = (2.0 * w * w - 2.0 * k * k) / n;
        const auto a2 = (k * k - 2.0 * k * w + w * w) / n;

        setCoefficients (lowpass, w * w / n, 2.0 * w * w / n, w * w / n, a1, a2);
        setCoefficients (highpass, k * k / n, -2.0 * k * k / n, k * k / n, a1, a2);
    }
}

CrossoverSections::Coefficients CrossoverSections::allpass (float cutoffHz, float sampleRate, int slopeMode) noexcept
{
    const auto f = (double) cutoffHz;
    const auto fs = (double) sampleRate;
    Coefficients allpass;

    if (slopeMode == 0)
    {
        const auto t = std::tan (pi * f / fs);
        const auto c = (t - 1.0) / (t + 1.0);
        setCoefficients (allpass, c, 1.0, 0.0, c, 0.0);
    }
    else
    {
        // The argument is capped just below pi/2, where the tangent would blow up.
        const auto t = std::tan (std::min (pi * (f / 0.707) / fs, 1.4922565));
        const auto c = (t - 1.0) / (t + 1.0);
        const auto dd = -std::cos (6.2831855 * f / fs);
        setCoefficients (allpass, -c, dd * (1.0 - c), 1.0, dd * (1.0 - c), -c);
    }

    return allpass;
}

double CrossoverSections::process (const Coefficients& c, State& s, double x) noexcept
{
    auto y = c[0] * x + c[1] * s[0] + c[2] * s[1] - c[3] * s[2] - c[4] * s[3];

    // Flushed at float's smallest normal: the bands leave as floats anyway, and a
    // decaying tail must never linger in the denormal range.
    if (y != 0.0 && std::abs (y) < (double) smallestNormal)
        y = 0.0;

    s[1] = s[0];
    s[0] = x;
    s[3] = s[2];
    s[2] = y;
    return y;
}
} // namespace Dovrel
