#include "BandSplitter.h"

#include <cmath>

namespace
{
constexpr double pi = 3.1415927;
constexpr double sqrt2 = 1.4142135;

// Smallest normal float: anything below it is flushed so that decaying filter
// tails never slow the processor down with denormals.
constexpr float smallestNormal = 1.1754944e-38f;

void setCoefficients (std::vector<float>& c, double b0, double b1, double b2, double a1, double a2) noexcept
{
    c[0] = (float) b0;
    c[1] = (float) b1;
    c[2] = (float) b2;
    c[3] = (float) a1;
    c[4] = (float) a2;
}

void zero (std::vector<float>& v) noexcept
{
    std::fill (v.begin (), v.end (), 0.0f);
}

int log2OfPowerOfTwo (int size)
{
    int order = 0;
    while ((1 << order) < size)
        ++order;
    return order;
}

// Filter lengths follow the rate in steps of powers of two, so that the FIRs keep
// roughly the same duration at any rate.
int firLengthForRate (float rate)
{
    const auto requested = (int) (rate / 44100.0f * 1024.0f);
    int length = 1024;
    while (length < requested)
        length *= 2;
    return length;
}
} // namespace

BandSplitter::BandSplitter ()
{
    reset (sampleRate, sampleRate, numChannels);
}

void BandSplitter::reset (float processingSampleRate, float hostSampleRate, int newNumChannels)
{
    sampleRate = processingSampleRate;
    numChannels = newNumChannels;
    needsUpdate = true;

    for (auto* c : {&lowLowpass, &highLowpass, &lowHighpass, &highHighpass, &lowAllpass})
        c->assign (5, 0.0f);

    const auto freshStates = [this] { return std::vector<BiquadState> ((size_t) numChannels, BiquadState (4, 0.0f)); };

    for (auto* stages : {&lowLowpassStates, &highLowpassStates, &lowHighpassStates, &highHighpassStates})
        for (auto& stage : *stages)
            stage = freshStates ();

    lowAllpassStates = freshStates ();

    for (auto& s : impulseState)
        s.assign (4, 0.0f);

    // The reported latency is in host samples, so it is sized from the host rate and
    // stays the same whatever the oversampling factor.
    const auto hostLength = firLengthForRate (hostSampleRate);
    latencySamples = hostLength + hostLength / 2;

    firLength = firLengthForRate (sampleRate);
    convolverSize = 2 * firLength;
    delaySamples = firLength + firLength / 2 - 1;

    designFFT = std::make_unique<juce::dsp::FFT> (log2OfPowerOfTwo (firLength));

    for (auto* ir : {&lowFIR, &highFIR})
    {
        ir->taps.assign ((size_t) firLength, 0.0f);
        ir->timeDomain.assign ((size_t) firLength, {});
        ir->spectrum.assign ((size_t) firLength, {});
    }

    lowConvolvers.clear ();
    highConvolvers.clear ();
    delayLines.clear ();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        lowConvolvers.emplace_back (convolverSize);
        highConvolvers.emplace_back (convolverSize);

        OV::CircularBuffer<float> line;
        line.resize (delaySamples + 1);
        delayLines.push_back (std::move (line));
    }
}

void BandSplitter::makeLpHpPair (std::vector<float>& lowpass, std::vector<float>& highpass, float cutoffHz)
{
    ++coefficientComputations;

    // Evaluated in double and only then rounded to float: at 8x oversampling a
    // 20 Hz crossover has its poles so close to z = 1 that rounding every step to
    // float can push one outside the unit circle.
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

void BandSplitter::computeAllpass (float cutoffHz)
{
    const auto f = (double) cutoffHz;
    const auto fs = (double) sampleRate;

    if (slopeMode == 0)
    {
        const auto t = std::tan (pi * f / fs);
        const auto c = (t - 1.0) / (t + 1.0);
        setCoefficients (lowAllpass, c, 1.0, 0.0, c, 0.0);
    }
    else
    {
        // The argument is capped just below pi/2, where the tangent would blow up.
        const auto t = std::tan (std::min (pi * (f / 0.707) / fs, 1.4922565));
        const auto c = (t - 1.0) / (t + 1.0);
        const auto dd = -std::cos (6.2831855 * f / fs);
        setCoefficients (lowAllpass, -c, dd * (1.0 - c), 1.0, dd * (1.0 - c), -c);
    }
}

void BandSplitter::updateFilters (float lowCutoffHz, float highCutoffHz, int newSlopeMode, int newNumBands,
                                  bool newLinearPhase)
{
    if (newSlopeMode != slopeMode || newNumBands != numBands || newLinearPhase != linearPhase)
    {
        slopeMode = newSlopeMode;
        numBands = newNumBands;
        linearPhase = newLinearPhase;
        needsUpdate = true;
    }

    bool lowFIRStale = false, highFIRStale = false;

    // != is true for a NaN as well, so a NaN never gets stuck as "unchanged".
    if (lowCutoffHz != lowCutoff || needsUpdate)
    {
        makeLpHpPair (lowLowpass, lowHighpass, lowCutoffHz);
        computeAllpass (lowCutoffHz);
        lowCutoff = lowCutoffHz;
        lowFIRStale = true;
    }

    if (highCutoffHz != highCutoff || needsUpdate)
    {
        makeLpHpPair (highLowpass, highHighpass, highCutoffHz);
        highCutoff = highCutoffHz;
        highFIRStale = true;
    }

    if (linearPhase)
    {
        if (lowFIRStale)
            designFIR (lowLowpass, lowFIR, lowConvolvers);

        if (highFIRStale)
            designFIR (highHighpass, highFIR, highConvolvers);
    }

    needsUpdate = false;
}

void BandSplitter::designFIR (const BiquadCoefficients& section, IRContainers& ir,
                              std::vector<OV::Convolver>& convolvers)
{
    // Sample the IIR filter's impulse response; only its magnitude is kept.
    for (auto& s : impulseState)
        zero (s);

    const auto numStages = slopeMode == 1 ? 2 : 1;

    for (int n = 0; n < firLength; ++n)
    {
        auto y = n == 0 ? 1.0f : 0.0f;

        for (int stage = 0; stage < numStages; ++stage)
            y = processBiquad (section, impulseState[(size_t) stage], y);

        ir.timeDomain[(size_t) n] = {y, 0.0f};
    }

    calculateFIR (ir, convolvers);
}

void BandSplitter::calculateFIR (IRContainers& ir, std::vector<OV::Convolver>& convolvers)
{
    ++firComputations;

    designFFT->perform (ir.timeDomain.data (), ir.spectrum.data (), false);

    // Zero phase, then an alternating sign: this shifts the response by half the
    // buffer, giving a symmetric filter with a delay of firLength / 2.
    for (size_t k = 0; k < ir.spectrum.size (); ++k)
    {
        const auto magnitude = std::hypot (ir.spectrum[k].real (), ir.spectrum[k].imag ());
        ir.spectrum[k] = {(k & 1) != 0 ? -magnitude : magnitude, 0.0f};
    }

    designFFT->perform (ir.spectrum.data (), ir.timeDomain.data (), true);

    for (size_t k = 0; k < ir.taps.size (); ++k)
        ir.taps[k] = ir.timeDomain[k].real ();

    for (auto& convolver : convolvers)
        convolver.loadImpulseResponse (ir.taps.data (), firLength);
}

float BandSplitter::processBiquad (const BiquadCoefficients& c, BiquadState& s, float x) noexcept
{
    auto y = c[0] * x + c[1] * s[0] + c[2] * s[1] - c[3] * s[2] - c[4] * s[3];

    if (y != 0.0f && std::abs (y) < smallestNormal)
        y = 0.0f;

    s[1] = s[0];
    s[0] = x;
    s[3] = s[2];
    s[2] = y;
    return y;
}

void BandSplitter::splitSample (int channel, float input, float* bands) noexcept
{
    bands[0] = bands[1] = bands[2] = 0.0f;

    if (linearPhase)
        splitLinearPhase (channel, input, bands);
    else
        splitIIR (channel, input, bands);
}

void BandSplitter::splitIIR (int channel, float x, float* bands) noexcept
{
    const auto ch = (size_t) channel;

    if (numBands == 1)
    {
        bands[0] = x;
        return;
    }

    if (slopeMode == 1)
    {
        const auto twice =
            [ch] (const BiquadCoefficients& c, std::array<std::vector<BiquadState>, 2>& states, float v) noexcept
        { return processBiquad (c, states[1][ch], processBiquad (c, states[0][ch], v)); };

        if (numBands == 3)
        {
            const auto u = twice (highLowpass, highLowpassStates, x);
            bands[0] = twice (lowLowpass, lowLowpassStates, u);
            bands[1] = twice (lowHighpass, lowHighpassStates, u);
            bands[2] = processBiquad (lowAllpass, lowAllpassStates[ch], twice (highHighpass, highHighpassStates, x));
        }
        else
        {
            bands[0] = twice (lowLowpass, lowLowpassStates, x);
            bands[1] = twice (lowHighpass, lowHighpassStates, x);
        }
    }
    else
    {
        // A single 12 dB/oct section is out of phase with its low-pass partner at the
        // crossover; inverting the high-pass makes the two sum to an all-pass.
        if (numBands == 3)
        {
            const auto u = processBiquad (highLowpass, highLowpassStates[0][ch], x);
            bands[0] = processBiquad (lowLowpass, lowLowpassStates[0][ch], u);
            bands[1] = -processBiquad (lowHighpass, lowHighpassStates[0][ch], u);
            bands[2] = processBiquad (lowAllpass, lowAllpassStates[ch],
                                      -processBiquad (highHighpass, highHighpassStates[0][ch], x));
        }
        else
        {
            bands[0] = processBiquad (lowLowpass, lowLowpassStates[0][ch], x);
            bands[1] = -processBiquad (lowHighpass, lowHighpassStates[0][ch], x);
        }
    }
}

void BandSplitter::splitLinearPhase (int channel, float x, float* bands) noexcept
{
    const auto ch = (size_t) channel;

    // Written whatever the band count, so that switching bands needs no refill.
    auto& line = delayLines[ch];
    const auto delayed = line.read (line.writeIndex - delaySamples - 1);
    line.write (x);

    if (numBands == 1)
    {
        bands[0] = x;
        return;
    }

    // The mid band is whatever the other bands leave, so the bands always sum to
    // the delayed input.
    bands[0] = lowConvolvers[ch].process (x);

    if (numBands == 3)
    {
        bands[2] = highConvolvers[ch].process (x);
        bands[1] = delayed - bands[0] - bands[2];
    }
    else
    {
        bands[1] = delayed - bands[0];
    }
}
