/*
 * Unit tests that drive the engine through EngineHarness: each test sets parameters by ID,
 * prepares at a rate and block size, runs a buffer through, and checks the output or the levels
 * and state the processor publishes. The helpers build a unit impulse and sum a channel's energy,
 * and setEverythingLoud sets the stages so that any processing left running would show. Most tests
 * set parameters before prepare. The allocation tests instead change parameters between direct
 * processBlock calls and count allocations and locks around each call only.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EngineHarness.h"
#include "LockCounter.h"
#include "parameters/ParameterIDs.h"

using namespace Dovrel;

namespace ID = ParameterIDs;

namespace EngineChainTest
{
// Puts a single 1.0 at index at on every channel and zeros elsewhere, so the input's energy is
// exactly 1.
juce::AudioBuffer<float> impulse (int channels, int samples, int at = 0)
{
    return makeSignal (channels, samples, [at] (int, int n) { return n == at ? 1.0f : 0.0f; });
}

double energy (const juce::AudioBuffer<float>& buffer, int channel)
{
    // Sums in double so that rounding over tens of thousands of small squared samples stays far
    // below the 1e-3 tolerance used on the result.
    double sum = 0.0;
    for (int n = 0; n < buffer.getNumSamples(); ++n)
        sum += (double) buffer.getSample (channel, n) * buffer.getSample (channel, n);
    return sum;
}

// Settings under which every stage would change the signal a lot, were mix not 0.
void setEverythingLoud (EngineHarness& engine)
{
    engine.set (ID::in, 1.0f);
    engine.set (ID::out, -1.0f);
    engine.set (ID::preDist, 1.0f);
    engine.set (ID::preDrive, 1.0f);
    engine.set (ID::postDist, 1.0f);
    engine.set (ID::postType, 0.5f);
    engine.set (ID::noise, 1.0f);
    engine.set (ID::gainLow, 1.0f);
    engine.set (ID::gainHigh, -1.0f);
    engine.set (ID::expansionMid, 1.0f);
}

TEST (EngineChain, MixZeroLeavesOnlyTheAllPassBandSum)
{
    // Each slope gets a fresh harness, so no filter state carries over from one pass to the next.
    for (const bool softer : {false, true})
    {
        EngineHarness engine;
        setEverythingLoud (engine);
        engine.set (ID::mix, 0.0f);
        engine.set (ID::softerMultibandSlope, softer ? 1.0f : 0.0f);
        engine.prepare (48000.0, 256);

        // One second at 48 kHz, long enough that the all-pass ringing after the impulse is summed
        // almost completely.
        const auto output = engine.run (impulse (2, 48000));

        // An all-pass keeps the energy of a unit impulse; any gain, noise or shaping would not.
        EXPECT_NEAR (energy (output, 0), 1.0, 1.0e-3) << "softer " << softer;
        EXPECT_NEAR (energy (output, 1), 1.0, 1.0e-3) << "softer " << softer;
    }
}

TEST (EngineChain, MixZeroInLinearPhaseIsTheDelayedInput)
{
    EngineHarness engine;
    setEverythingLoud (engine);
    engine.set (ID::mix, 0.0f);
    engine.set (ID::linearPhase, 1.0f);
    engine.prepare (44100.0, 512);

    // The delay is three halves of the splitter's FIR length, read from the active chain after
    // prepare so that it follows the length prepare chose; a 1000-tap FIR would give 1500 samples.
    const auto delay = engine.processor.getEngine().activeChain().getSplitter().getFirLength() * 3 / 2;
    const auto input = noiseSignal (2, 20000, 0.5f);
    const auto output = engine.run (input);

    // Samples before the delay are not compared, because the output there holds only the filters'
    // lead-in.
    for (int c = 0; c < 2; ++c)
        for (int n = delay; n < input.getNumSamples(); ++n)
            ASSERT_NEAR (output.getSample (c, n), input.getSample (c, n - delay), 1.0e-5f) << "ch " << c << " n " << n;
}

TEST (EngineChain, AllBandsBypassedWithoutDistortionIsPlainGain)
{
    EngineHarness engine;
    engine.set (ID::bypassLow, 1.0f);
    engine.set (ID::bypassMid, 1.0f);
    engine.set (ID::bypassHigh, 1.0f);
    engine.set (ID::in, 0.5f);    // +16 dB
    engine.set (ID::out, -0.25f); // -8 dB
    engine.prepare (44100.0, 128);

    const auto input = noiseSignal (2, 2048, 0.1f);
    const auto output = engine.run (input);
    // Both dB values are combined: 10^(16/20) times 10^(-8/20) equals 10^(8/20), about 2.512.
    const auto gain = std::pow (10.0f, 16.0f / 20.0f) * std::pow (10.0f, -8.0f / 20.0f);

    // The very first sample still runs through the crossover before the bypass is seen.
    for (int c = 0; c < 2; ++c)
        for (int n = c == 0 ? 1 : 0; n < input.getNumSamples(); ++n)
            ASSERT_NEAR (output.getSample (c, n), input.getSample (c, n) * gain, 1.0e-6f) << "ch " << c << " n " << n;
}

TEST (EngineChain, NoiseFollowsTheInputLevelAndStopsAtSilence)
{
    // Each call builds a fresh mono engine with every band bypassed, so the noise stage is the
    // only thing that can alter the input.
    const auto run = [] (float noise, const juce::AudioBuffer<float>& input)
    {
        EngineHarness engine (1);
        engine.set (ID::bypassLow, 1.0f);
        engine.set (ID::bypassMid, 1.0f);
        engine.set (ID::bypassHigh, 1.0f);
        engine.set (ID::noise, noise);
        engine.prepare (44100.0, 256);
        return engine.run (input);
    };

    // A sine of peak 0.3, so the noise bound checked below is half of 0.3, that is 0.15, plus
    // rounding.
    const auto input = makeSignal (1, 4096, [] (int, int n) { return 0.3f * std::sin (0.02f * (float) n); });
    const auto quiet = run (0.0f, input);
    const auto noisy = run (1.0f, input);

    // With noise at 0, the output must be bit-identical from sample 1 on; sample 0 is skipped as
    // in the bypass test.
    for (int n = 1; n < input.getNumSamples(); ++n)
        ASSERT_EQ (quiet.getSample (0, n), input.getSample (0, n)) << n;

    // Uniform noise within half the RMS envelope either way (the envelope never exceeds the peak).
    double added = 0.0;
    for (int n = 1; n < input.getNumSamples(); ++n)
    {
        const auto difference = noisy.getSample (0, n) - input.getSample (0, n);
        ASSERT_LE (std::abs (difference), 0.5f * 0.3f + 1.0e-6f) << n;
        added += std::abs (difference);
    }
    // The mean absolute difference over 4096 samples must exceed 0.01, so the noise must actually
    // be present and not merely within its bound.
    EXPECT_GT (added / input.getNumSamples(), 0.01);

    // Once the follower has fallen to its floor, a block that starts silent gets no noise at all.
    EngineHarness engine (1);
    engine.set (ID::bypassLow, 1.0f);
    engine.set (ID::bypassMid, 1.0f);
    engine.set (ID::bypassHigh, 1.0f);
    engine.set (ID::noise, 1.0f);
    engine.prepare (44100.0, 512);
    // A full block of zeros lets the level follower fall to its floor before the next block
    // arrives.
    engine.run (juce::AudioBuffer<float> (1, 512) = makeSignal (1, 512, [] (int, int) { return 0.0f; }));
    // This block starts with one zero sample and then holds 0.5. From sample 1 on, the output must
    // equal 0.5 exactly, so the noise stays off for the rest of the block even after the input
    // returns.
    const auto resumed = makeSignal (1, 512, [] (int, int n) { return n == 0 ? 0.0f : 0.5f; });
    const auto out = engine.run (resumed);
    for (int n = 1; n < 512; ++n)
        ASSERT_EQ (out.getSample (0, n), 0.5f) << n;
}

TEST (EngineChain, BypassAllOutputsTheDryInputOneSampleLaterThanTheLatency)
{
    struct Case
    {
        const char* name;
        float oversampleMode;
        float linearPhase;
    };
    // The cases cover no latency, oversampling alone, linear phase alone, and both together.
    for (const auto& c : {Case{"no latency", 0.0f, 0.0f}, Case{"8x", 2.0f, 0.0f}, Case{"linear phase", 0.0f, 1.0f},
                          Case{"both", 1.0f, 1.0f}})
    {
        EngineHarness engine;
        engine.set (ID::oversampleMode, c.oversampleMode);
        engine.set (ID::linearPhase, c.linearPhase);
        engine.set (ID::bypassAll, 1.0f);
        // Input gain and noise are set to their maximum, so any processing that leaked through
        // bypassAll would change the samples.
        engine.set (ID::in, 1.0f);
        engine.set (ID::noise, 1.0f);
        engine.prepare (44100.0, 300);

        // The expected delay is the reported latency plus one. Before it, the output must be exact
        // zeros; from it on, a bit-exact copy of the input.
        const auto delay = engine.processor.getLatencySamples() + 1;
        const auto input = noiseSignal (2, 6000, 0.5f);
        const auto output = engine.run (input);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < input.getNumSamples(); ++n)
                ASSERT_EQ (output.getSample (ch, n), n >= delay ? input.getSample (ch, n - delay) : 0.0f)
                    << c.name << " ch " << ch << " n " << n;
    }
}

TEST (EngineChain, MetersFollowTheHighestChannelCarryingSignal)
{
    EngineHarness engine;
    engine.prepare (44100.0, 64);

    // Only channel 0 carries signal, so the meter follows channel 0.
    engine.run (makeSignal (2, 64, [] (int c, int) { return c == 0 ? 0.5f : 0.0f; }));
    EXPECT_EQ (engine.processor.getEngine().getMeterChannel(), 0);

    engine.run (makeSignal (2, 64, [] (int, int) { return 0.5f; }));
    EXPECT_EQ (engine.processor.getEngine().getMeterChannel(), 1);

    // A silent block keeps the last channel that carried signal, rather than falling back to 0.
    engine.run (makeSignal (2, 64, [] (int, int) { return 0.0f; }));
    EXPECT_EQ (engine.processor.getEngine().getMeterChannel(), 1);
}

TEST (EngineChain, CrossoversAreClampedBelowNyquistOfTheProcessingRate)
{
    const struct
    {
        double rate;
        float oversampleMode;
        float expectedHz;
    } cases[] = {{32000.0, 0.0f, 32000.0f / 2.01f}, {44100.0, 0.0f, 20000.0f}, {32000.0, 1.0f, 20000.0f}};

    for (const auto& c : cases)
    {
        EngineHarness engine;
        engine.set (ID::lowBandCutoff, 1.0f);
        engine.set (ID::highBandCutoff, 1.0f);
        engine.set (ID::oversampleMode, c.oversampleMode);
        engine.prepare (c.rate, 64);
        // A block is run before the cutoffs are read, since the assertions read them from the
        // splitter after processing.
        engine.run (noiseSignal (2, 64, 0.1f));

        EXPECT_NEAR (engine.processor.getEngine().activeChain().getSplitter().getLowCutoff(), c.expectedHz, 0.01f)
            << c.rate;
        EXPECT_NEAR (engine.processor.getEngine().activeChain().getSplitter().getHighCutoff(), c.expectedHz, 0.01f)
            << c.rate;
    }
}

TEST (EngineChain, PublishesBandAndStageLevels)
{
    EngineHarness engine;
    engine.prepare (44100.0, 512);
    // A ±1 square wave of period 100 samples, so the pre stage's negative and positive levels
    // should settle near -1 and +1.
    engine.run (makeSignal (2, 4410, [] (int, int n) { return (n / 50) % 2 == 0 ? 1.0f : -1.0f; }));

    auto& p = engine.processor;
    EXPECT_GT (p.lowVisualizerData.inputLevel.load(), -80.0f);
    EXPECT_GT (p.midVisualizerData.outputLevel.load(), -80.0f);
    EXPECT_NEAR (p.preLevelNegative.load(), -1.0f, 0.05f);
    EXPECT_NEAR (p.preLevelPositive.load(), 1.0f, 0.05f);

    // A positive-only signal leaves the negative envelope at zero.
    EngineHarness positive;
    positive.prepare (44100.0, 512);
    positive.run (makeSignal (2, 4410, [] (int, int n) { return 0.5f + 0.4f * std::sin (0.01f * (float) n); }));
    EXPECT_EQ (positive.processor.preLevelNegative.load(), 0.0f);
    EXPECT_GT (positive.processor.preLevelPositive.load(), 0.3f);

    // A bypassed band publishes nothing.
    EngineHarness bypassed;
    bypassed.set (ID::bypassMid, 1.0f);
    bypassed.prepare (44100.0, 512);
    bypassed.run (noiseSignal (2, 2048, 0.5f));
    // -80 is the level a band shows when nothing has been published for it.
    EXPECT_EQ (bypassed.processor.midVisualizerData.inputLevel.load(), -80.0f);
    EXPECT_EQ (bypassed.processor.midVisualizerData.outputLevel.load(), -80.0f);
    EXPECT_GT (bypassed.processor.highVisualizerData.inputLevel.load(), -80.0f);
}

TEST (EngineChain, OutputStaysFiniteAtEverySetting)
{
    // A fixed seed, so a failing trial repeats with the same parameters.
    juce::Random random (42);
    const double rates[] = {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    const int blockSizes[] = {1, 7, 64, 512, 4096};

    for (int trial = 0; trial < 40; ++trial)
    {
        // Every third trial runs mono; rate and block size cycle with the trial index.
        EngineHarness engine (trial % 3 == 0 ? 1 : 2);
        const auto rate = rates[trial % std::size (rates)];
        const auto maxBlock = blockSizes[trial % std::size (blockSizes)];

        for (auto* p : engine.processor.getParameters())
        {
            // Half the time an extreme end of the range, otherwise anywhere.
            const auto r = random.nextFloat();
            // A draw below 0.25 gives 0, one below 0.5 gives 1, and anything else gives a uniform
            // value.
            p->setValueNotifyingHost (r < 0.25f ? 0.0f : (r < 0.5f ? 1.0f : random.nextFloat()));
        }
        // After the random settings, bypassAll is forced off so the chain runs, and oversampling,
        // band count and linear phase are cycled so that every combination appears.
        engine.set (ID::bypassAll, 0.0f);
        engine.set (ID::oversampleMode, (float) (trial % 3));
        engine.set (ID::numBands, (float) (1 + trial % 3));
        engine.set (ID::linearPhase, (trial / 3) % 2 == 0 ? 1.0f : 0.0f);
        engine.prepare (rate, maxBlock);

        const auto input =
            makeSignal (engine.processor.getTotalNumOutputChannels(), (int) (rate * 0.15),
                        [&] (int, int n) { return n % 997 < 20 ? 1.0f : 0.8f * std::sin (0.3f * (float) n); });
        // Block sizes follow 1 + (i * 7919) % maxBlock. With maxBlock 64, block 1 is 1 + 47 = 48
        // samples; with maxBlock 1, every block is a single sample.
        const auto output = engine.run (input, [&] (int i) { return 1 + (i * 7919) % maxBlock; });

        for (int c = 0; c < output.getNumChannels(); ++c)
            for (int n = 0; n < output.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (output.getSample (c, n)))
                    << "trial " << trial << " rate " << rate << " block " << maxBlock << " ch " << c << " n " << n;
    }
}

TEST (EngineChain, BlocksNeitherAllocateNorLockAtAConstantFactor)
{
    for (const float mode : {0.0f, 1.0f, 2.0f})
        for (const float linearPhase : {0.0f, 1.0f})
        {
            EngineHarness engine;
            engine.setBusy (mode, linearPhase);
            engine.prepare (44100.0, 512);

            auto buffer = noiseSignal (2, 512, 0.5f);
            juce::MidiBuffer midi;
            std::size_t allocations = 0, locks = 0;

            // Over 12 blocks, the band count cycles 1, 2, 3, and bypassAll is off in blocks 0–3,
            // on in 4–7 and off again in 8–11.
            for (int block = 0; block < 12; ++block)
            {
                // The host changes parameters between blocks, some of which recompute filters.
                engine.set (ID::lowBandCutoff, 0.1f + 0.02f * (float) block);
                engine.set (ID::softerMultibandSlope, (float) (block % 2));
                engine.set (ID::numBands, (float) (1 + block % 3));
                engine.set (ID::bypassAll, (float) ((block / 4) % 2));

                // The counters live only around processBlock, so the set calls between blocks are
                // not counted.
                ScopedAllocationCounter allocationCounter;
                ScopedLockCounter lockCounter;
                engine.processor.processBlock (buffer, midi);
                allocations += allocationCounter.count();
                locks += lockCounter.count();
            }

            EXPECT_EQ (allocations, 0u) << "mode " << mode << " linear phase " << linearPhase;
            EXPECT_EQ (locks, 0u) << "mode " << mode << " linear phase " << linearPhase;
        }
}

TEST (EngineChain, TheBlockThatChangesTheFactorAllocatesNothing)
{
    EngineHarness engine;
    engine.prepare (44100.0, 256);
    auto buffer = noiseSignal (2, 256, 0.5f);
    juce::MidiBuffer midi;

    const auto allocationsOfOneBlock = [&]
    {
        ScopedAllocationCounter counter;
        engine.processor.processBlock (buffer, midi);
        return counter.count();
    };

    // The first block runs at the default factor; then oversampling mode 2 is set, and the next
    // block must switch to it without allocating.
    EXPECT_EQ (allocationsOfOneBlock(), 0u);
    engine.set (ID::oversampleMode, 2.0f);
    EXPECT_EQ (allocationsOfOneBlock(), 0u);
    // After that block the processing rate must be 8 × 44100 = 352800 Hz, so the change took
    // effect within the block that was counted.
    EXPECT_FLOAT_EQ (engine.processor.getEngine().getProcessingSampleRate(), 8.0f * 44100.0f);
    EXPECT_EQ (allocationsOfOneBlock(), 0u);
    EXPECT_EQ (allocationsOfOneBlock(), 0u);
}
} // namespace EngineChainTest
