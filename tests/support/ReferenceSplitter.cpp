#include "ReferenceSplitter.h"

namespace Dovrel
{
namespace
{
    double processBiquad (const BandSplitter::BiquadCoefficients& c, BandSplitter::BiquadState& s, double x) noexcept
    {
        return CrossoverSections::process (c, s, x);
    }
} // namespace

void ReferenceSplitter::splitSample (BandSplitter& splitter, int channel, float input, float* bands) noexcept
{
    bands[0] = bands[1] = bands[2] = 0.0f;

    if (splitter.linearPhase)
        splitLinearPhase (splitter, channel, input, bands);
    else
        splitIIR (splitter, channel, input, bands);
}

void ReferenceSplitter::splitIIR (BandSplitter& sp, int channel, float x, float* bands) noexcept
{
    using Coefficients = BandSplitter::BiquadCoefficients;
    using State = BandSplitter::BiquadState;
    const auto ch = (size_t) channel;

    if (sp.numBands == 1)
    {
        bands[0] = x;
        return;
    }

    if (sp.slopeMode == 1)
    {
        const auto twice = [ch] (const Coefficients& c, std::array<std::vector<State>, 2>& states, double v) noexcept
        { return processBiquad (c, states[1][ch], processBiquad (c, states[0][ch], v)); };

        if (sp.numBands == 3)
        {
            const auto u = twice (sp.highLowpass, sp.highLowpassStates, x);
            bands[0] = (float) (twice (sp.lowLowpass, sp.lowLowpassStates, u));
            bands[1] = (float) (twice (sp.lowHighpass, sp.lowHighpassStates, u));
            bands[2] = (float) (processBiquad (sp.lowAllpass, sp.lowAllpassStates[ch],
                                               twice (sp.highHighpass, sp.highHighpassStates, x)));
        }
        else
        {
            bands[0] = (float) (twice (sp.lowLowpass, sp.lowLowpassStates, x));
            bands[1] = (float) (twice (sp.lowHighpass, sp.lowHighpassStates, x));
        }
    }
    else
    {
        // A single 12 dB/oct section is out of phase with its low-pass partner at the
        // crossover; inverting the high-pass makes the two sum to an all-pass.
        if (sp.numBands == 3)
        {
            const auto u = processBiquad (sp.highLowpass, sp.highLowpassStates[0][ch], x);
            bands[0] = (float) (processBiquad (sp.lowLowpass, sp.lowLowpassStates[0][ch], u));
            bands[1] = (float) (-processBiquad (sp.lowHighpass, sp.lowHighpassStates[0][ch], u));
            bands[2] = (float) (processBiquad (sp.lowAllpass, sp.lowAllpassStates[ch],
                                               -processBiquad (sp.highHighpass, sp.highHighpassStates[0][ch], x)));
        }
        else
        {
            bands[0] = (float) (processBiquad (sp.lowLowpass, sp.lowLowpassStates[0][ch], x));
            bands[1] = (float) (-processBiquad (sp.lowHighpass, sp.lowHighpassStates[0][ch], x));
        }
    }
}

void ReferenceSplitter::splitLinearPhase (BandSplitter& sp, int channel, float x, float* bands) noexcept
{
    const auto ch = (size_t) channel;

    // Written whatever the band count; cleared when splitting starts again, so that
    // audio already played undelayed never comes out a second time.
    auto& line = sp.delayLines[ch];
    const auto delayed = line.read (line.writeIndex - sp.delaySamples - 1);
    line.write (x);

    if (sp.numBands == 1)
    {
        bands[0] = x;
        return;
    }

    // The mid band is whatever the other bands leave, so the bands always sum to
    // the delayed input.
    if (sp.numBands == 3)
    {
        bands[0] = sp.lowFir.convolver (ch).processWith (sp.highFir.convolver (ch), x, bands[2]);
        bands[1] = delayed - bands[0] - bands[2];
    }
    else
    {
        bands[0] = sp.lowFir.convolver (ch).process (x);
        bands[1] = delayed - bands[0];
    }
}
} // namespace Dovrel
