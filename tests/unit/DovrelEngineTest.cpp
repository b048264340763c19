#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EngineHarness.h"
#include "parameters/ParameterIDs.h"
#include "engine/DovrelEngine.h"

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace Dovrel;

namespace DovrelEngineTest
{
/** The engine on its own, as the tools and benchmarks use it. */
struct EngineRig
{
    EngineRig (double rate, int maxBlock, int channels, const ParameterSnapshot& parameters, juce::int64 seed = 11)
    {
        engine.setParameters (parameters);
        engine.prepare (rate, maxBlock, channels);
        engine.setNoiseSeed (seed);
    }

    /** Runs the signal through in blocks of the given sizes (default: the prepared size). */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, std::function<int (int)> blockSize = {})
    {
        juce::AudioBuffer<float> output (input);
        int position = 0, index = 0;
        while (position < output.getNumSamples())
        {
            const auto wanted = blockSize ? blockSize (index++) : engine.getMaximumBlockSize();
            const auto size = std::min (wanted, output.getNumSamples() - position);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), position, size);
            engine.process (block);
            position += size;
        }
        return output;
    }

    DovrelEngine engine;
};

ParameterSnapshot withMode (int oversampleMode, bool linearPhase, int numBands, float noise)
{
    ParameterSnapshot p;
    p.oversampleMode = oversampleMode;
    p.linearPhase = linearPhase;
    p.numBands = numBands;
    p.noise = noise;
    p.preDist = 0.4f;
    p.postDist = 0.3f;
    return p;
}

std::string describe (const ParameterSnapshot& p)
{
    return "mode " + std::to_string (p.oversampleMode) + (p.linearPhase ? " linear phase" : " IIR") + ", " +
           std::to_string (p.numBands) + " bands, noise " + std::to_string (p.noise);
}

/** Music-like: two tones and a little noise, with a slow swell. */
juce::AudioBuffer<float> programme (int channels, int samples, double rate)
{
    juce::Random random (3);
    return makeSignal (channels, samples,
                       [&] (int c, int n)
                       {
                           const auto t = (double) n / rate;
                           const auto swell = 0.3 + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
                           return (float) (swell *
                                           (std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 3.0 * c) * t) +
                                            0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 2300.0 * t))) +
                                  0.02f * (random.nextFloat() - 0.5f);
                       });
}

void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& what)
{
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
            ASSERT_EQ (a.getSample (c, n), b.getSample (c, n)) << what << ", channel " << c << ", sample " << n;
}

// NaN and infinities from upstream, at single samples and in runs, in every mode:
// the output stays finite and is exactly what the same input with zeros in their
// place gives, from the bad sample on.
TEST (EngineBadSamples, AreSilenceForTheWholeChain)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    struct Injection
    {
        float value;
        int at, length;
    };
    const Injection injections[] = {
        {nan, 1000, 1}, {inf, 3000, 1}, {-inf, 5000, 1}, {nan, 7000, 300}, {inf, 12000, 40}};

    constexpr double rate = 44100.0;
    const auto clean = programme (2, 20000, rate);
    auto bad = clean;
    auto zeroed = clean;
    for (const auto& injection : injections)
        for (int n = injection.at; n < injection.at + injection.length; ++n)
            for (int c = 0; c < 2; ++c)
            {
                // Channel 1 gets the bad run a little later, so the channels differ.
                bad.setSample (c, n + 13 * c, injection.value);
                zeroed.setSample (c, n + 13 * c, 0.0f);
            }

    for (const auto bypassAll : {false, true})
        for (int mode = 0; mode < 3; ++mode)
            for (const auto linearPhase : {false, true})
                for (int bands = 1; bands <= 3; ++bands)
                    for (const auto noise : {0.0f, 0.7f})
                    {
                        auto parameters = withMode (mode, linearPhase, bands, noise);
                        parameters.bypassAll = bypassAll;
                        parameters.mix = 0.8f;
                        EngineRig withBadSamples (rate, 512, 2, parameters), withZeros (rate, 512, 2, parameters);

                        const auto output = withBadSamples.run (bad);
                        const auto reference = withZeros.run (zeroed);
                        expectIdentical (output, reference, describe (parameters) + (bypassAll ? ", bypassed" : ""));
                    }
}

// Finite input can still overflow inside the chain; the output must stay finite.
TEST (EngineBadSamples, HugeFiniteSamplesNeverMakeTheOutputNonFinite)
{
    constexpr double rate = 44100.0;
    auto input = programme (2, 8000, rate);
    for (int n = 2000; n < 2100; ++n)
        input.setSample (0, n, n % 2 == 0 ? 3.0e38f : -3.0e38f);

    for (int mode = 0; mode < 3; ++mode)
        for (const auto linearPhase : {false, true})
        {
            auto parameters = withMode (mode, linearPhase, 3, 0.5f);
            parameters.in = 1.0f;
            EngineRig rig (rate, 256, 2, parameters);
            const auto output = rig.run (input);

            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < output.getNumSamples(); ++n)
                    ASSERT_TRUE (std::isfinite (output.getSample (c, n))) << describe (parameters) << " n " << n;

            // And it plays on afterwards.
            EXPECT_GT (output.getMagnitude (0, 6000, 2000), 0.01f) << describe (parameters);
        }
}

// A host that sends more than it announced gets exactly what the same audio in
// blocks of the announced size gives.
TEST (EngineBlocks, LongerThanAnnouncedGiveTheSameOutput)
{
    constexpr double rate = 48000.0;
    constexpr int announced = 256;
    const auto input = programme (2, 24000, rate);

    // Host blocks up to four times the announced size, and the announced-size pieces
    // the same audio makes.
    std::vector<int> hostBlocks, pieces;
    for (int i = 0, total = 0; total < input.getNumSamples(); ++i)
    {
        const auto size = i % 3 == 0 ? 4 * announced : 1 + (i * 389) % (4 * announced);
        hostBlocks.push_back (size);
        total += size;
        for (int left = size; left > 0; left -= announced)
            pieces.push_back (std::min (left, announced));
    }

    for (int mode = 0; mode < 3; ++mode)
        for (const auto linearPhase : {false, true})
        {
            const auto parameters = withMode (mode, linearPhase, 3, 0.5f);
            EngineRig announcedSize (rate, announced, 2, parameters), oversized (rate, announced, 2, parameters);

            const auto expected = announcedSize.run (input, [&] (int i) { return pieces[(size_t) i]; });
            const auto output = oversized.run (input, [&] (int i) { return hostBlocks[(size_t) i]; });
            expectIdentical (output, expected, describe (parameters));
        }
}

TEST (EngineBlocks, LongerThanAnnouncedAllocateNothingInThePlugIn)
{
    for (const float mode : {0.0f, 1.0f, 2.0f})
    {
        EngineHarness harness;
        harness.set (ParameterIDs::oversampleMode, mode);
        harness.prepare (44100.0, 128);
        auto buffer = noiseSignal (2, 128 * 4 + 17, 0.5f);
        juce::MidiBuffer midi;

        ScopedAllocationCounter allocations;
        harness.processor.processBlock (buffer, midi);
        EXPECT_EQ (allocations.count(), 0u) << "mode " << mode;
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, n))) << "mode " << mode;
    }
}

struct GlideCase
{
    const char* name;
    std::function<void (ParameterSnapshot&)> base, change;
};

std::vector<GlideCase> glideCases()
{
    return {
        {"out", [] (ParameterSnapshot&) {}, [] (ParameterSnapshot& p) { p.out = 0.5f; }},
        {"in", [] (ParameterSnapshot&) {}, [] (ParameterSnapshot& p) { p.in = -0.4f; }},
        {"mix", [] (ParameterSnapshot& p) { p.in = 0.3f; }, [] (ParameterSnapshot& p) { p.mix = 0.4f; }},
        {"gainLow", [] (ParameterSnapshot&) {}, [] (ParameterSnapshot& p) { p.gain[0] = 0.6f; }},
        {"preGain", [] (ParameterSnapshot& p) { p.preDist = 1.0f; }, [] (ParameterSnapshot& p) { p.preGain = -0.5f; }},
        {"postGain", [] (ParameterSnapshot& p) { p.postDist = 1.0f; },
         [] (ParameterSnapshot& p) { p.postGain = 0.5f; }},
    };
}

// A gain change on a steady signal glides over about 20 ms instead of stepping at
// the block boundary, and then settles exactly where the new setting puts it.
TEST (EngineGlides, GainChangesGlideAndSettleOnTheUnsmoothedResult)
{
    constexpr double rate = 44100.0;
    constexpr int block = 64;
    // DC through a transparent chain (depth 0) reaches the output as a constant.
    const auto dc = makeSignal (1, (int) rate, [] (int, int) { return 0.1f; });

    for (const auto& c : glideCases())
    {
        ParameterSnapshot before;
        before.depth = 0.0f;
        c.base (before);
        auto after = before;
        c.change (after);

        EngineRig gliding (rate, block, 1, before), settled (rate, block, 1, after);
        const auto start = gliding.run (dc);
        gliding.engine.setParameters (after);
        const auto changed = gliding.run (dc);
        settled.run (dc);
        settled.run (dc);
        const auto referenceLater = settled.run (dc);

        const auto oldLevel = start.getSample (0, start.getNumSamples() - 1);
        const auto newLevel = referenceLater.getSample (0, 0);
        ASSERT_GT (std::abs (newLevel - oldLevel), 0.01f) << c.name << ": the change must be audible";

        // No step: no sample moves by more than the glide's own pace (with room).
        const auto pace = std::abs (newLevel - oldLevel) / (float) (0.02 * rate);
        auto previous = oldLevel;
        for (int n = 0; n < changed.getNumSamples(); ++n)
        {
            const auto y = changed.getSample (0, n);
            ASSERT_LE (std::abs (y - previous), 2.0f * pace + 1.0e-6f) << c.name << " at sample " << n;
            previous = y;
        }

        // It glides (no jump to the new value at the boundary), and settles where the
        // new setting puts it. Gains before the band split also stir the crossovers,
        // which take a little longer to settle than the glide itself.
        EXPECT_GT (std::abs (changed.getSample (0, 0) - newLevel), 0.5f * std::abs (newLevel - oldLevel))
            << c.name << ": no glide at all";
        for (int n = (int) (0.5 * rate); n < changed.getNumSamples(); n += 97)
            EXPECT_NEAR (changed.getSample (0, n), newLevel, 1.0e-5f * std::abs (newLevel)) << c.name << " at " << n;
    }
}

TEST (EngineGlides, ASteadySettingIsExactlyUnsmoothed)
{
    // Prepared with the final values, nothing glides: the engine gives the input times
    // the gains, as without any smoothing. In and Out span 32 dB each way, scaled by the
    // mix; the gains are worked out by hand: 32 * mix * (in + out) dB.
    struct Case
    {
        float in, out, mix;
        double gain;
    };
    const Case cases[] = {
        {0.25f, -0.125f, 0.9f, 1.5135612}, // +7.2 - 3.6 = +3.6 dB
        {0.5f, 0.0f, 1.0f, 6.3095734},     // +16 dB
        {-1.0f, 0.25f, 0.5f, 0.25118864},  // -16 + 4 = -12 dB
        {1.0f, 1.0f, 0.0f, 1.0},           // no range at all at mix 0
        {-0.75f, 0.75f, 0.7f, 1.0},        // the two cancel
    };

    for (const auto& c : cases)
    {
        ParameterSnapshot p;
        p.bypass = {true, true, true};
        p.in = c.in;
        p.out = c.out;
        p.mix = c.mix;
        EngineRig rig (44100.0, 128, 1, p);
        const auto input = makeSignal (1, 2000, [] (int, int n) { return 0.3f * std::sin (0.01f * (float) n); });
        const auto output = rig.run (input);

        for (int n = 1; n < input.getNumSamples(); ++n)
            ASSERT_NEAR (output.getSample (0, n), input.getSample (0, n) * c.gain,
                         2.0e-7 * c.gain * std::abs (input.getSample (0, n)))
                << "in " << c.in << ", out " << c.out << ", mix " << c.mix << ", sample " << n;
    }
}

float cutoffParameter (double hz)
{
    return (float) (std::log (hz / 20.0) / std::log (1000.0));
}

/** Magnitude in dB of a real signal's spectrum at frequency hz (a single DFT bin). */
double magnitudeDb (const std::vector<double>& x, double rate, double hz)
{
    // The complex products written out: std::complex's operator* checks every product
    // for infinities, which made this the test's longest loop.
    const auto w = -2.0 * juce::MathConstants<double>::pi * hz / rate;
    const auto stepRe = std::cos (w), stepIm = std::sin (w);
    double sumRe = 0.0, sumIm = 0.0, re = 1.0, im = 0.0;
    for (const auto v : x)
    {
        sumRe += v * re;
        sumIm += v * im;
        const auto nextRe = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nextRe;
    }
    return 20.0 * std::log10 (std::abs (std::complex<double> (sumRe, sumIm)) + 1.0e-300);
}

std::vector<double> impulseResponse (double rate, const ParameterSnapshot& p)
{
    constexpr int block = 512;
    const auto length = (int) rate; // one second: every tail has died away by then
    EngineRig rig (rate, block, 1, p);
    auto buffer = makeSignal (1, length, [] (int, int n) { return n == 1024 ? 1.0f : 0.0f; });
    const auto output = rig.run (buffer);
    std::vector<double> response ((size_t) length);
    for (int n = 0; n < length; ++n)
        response[(size_t) n] = output.getSample (0, n);
    // The zeros after the tail add nothing to a spectrum: the spectra below are the same
    // without them, and several times faster to take.
    while (!response.empty() && response.back() == 0.0)
        response.pop_back();
    return response;
}

// At depth 0 the chain is transparent, so the IIR bands must sum to a flat magnitude
// at every oversampling factor, for crossovers down to 20 Hz. Measured through the
// whole engine and divided by the same engine with one band (no crossover), which
// leaves the oversampler's own response out. Held to the splitter's own 0.01 dB: through
// the engine the sum measures within 0.0001 dB.
TEST (EngineCrossovers, IirBandSumIsFlatAtEveryFactor)
{
    struct Crossovers
    {
        double low, high;
    };
    const Crossovers crossovers[] = {{20.0, 2500.0}, {22.0, 2500.0}, {88.0, 2500.0}, {20.0, 20.0}, {200.0, 20000.0}};
    std::vector<double> frequencies;
    for (double f = 10.0; f <= 20000.0; f *= 1.12)
        frequencies.push_back (f);
    frequencies.push_back (20000.0);

    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const int mode : {1, 2})
            for (const bool softer : {false, true})
            {
                ParameterSnapshot reference;
                reference.depth = 0.0f;
                reference.oversampleMode = mode;
                reference.softerMultibandSlope = softer;
                reference.numBands = 1;
                const auto flat = impulseResponse (rate, reference);
                std::vector<double> flatDb;
                for (const auto f : frequencies)
                    flatDb.push_back (magnitudeDb (flat, rate, f));

                for (const auto& c : crossovers)
                {
                    auto p = reference;
                    p.numBands = 3;
                    p.lowBandCutoff = cutoffParameter (c.low);
                    p.highBandCutoff = cutoffParameter (c.high);
                    const auto response = impulseResponse (rate, p);

                    double worst = 0.0, worstAt = 0.0;
                    for (size_t i = 0; i < frequencies.size(); ++i)
                    {
                        const auto deviation = magnitudeDb (response, rate, frequencies[i]) - flatDb[i];
                        if (std::abs (deviation) > std::abs (worst))
                        {
                            worst = deviation;
                            worstAt = frequencies[i];
                        }
                    }
                    EXPECT_LT (std::abs (worst), 0.01)
                        << rate << " Hz, mode " << mode << (softer ? ", 12" : ", 24") << " dB/oct, crossovers " << c.low
                        << " / " << c.high << " Hz: " << worst << " dB at " << worstAt << " Hz";
                }
            }
}
} // namespace DovrelEngineTest
