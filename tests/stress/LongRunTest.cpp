/*
 * A long-run test that drives the processor through each of its 36 mode combinations, one second
 * of audio per mode, at three sample rates in turn. Within each second every other parameter
 * follows its own triangle automation, the test material walks through silence, quiet, hot and
 * clipped levels, and block sizes vary at random. The reported latency must match the measured
 * delay before and after each automation step, and every output sample must be finite.
 */
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "ExpectedLatency.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ID = ParameterIDs;

namespace LongRunTest
{
/** The parameters that choose the engine's mode; all others are swept within each mode. */
const char* const modeParameters[] = {ID::oversampleMode, ID::linearPhase, ID::numBands, ID::softerMultibandSlope};

struct Mode
{
    int oversampleMode, linearPhase, numBands, softerSlope;
};

// 3 oversampling settings × 2 phase modes × 3 band counts × 2 slopes gives 36 modes, with the
// softer slope varying fastest.
std::vector<Mode> everyMode()
{
    std::vector<Mode> modes;
    for (int oversampling = 0; oversampling < 3; ++oversampling)
        for (int linear = 0; linear < 2; ++linear)
            for (int bands = 1; bands <= 3; ++bands)
                for (int softer = 0; softer < 2; ++softer)
                    modes.push_back ({oversampling, linear, bands, softer});
    return modes;
}

/** A triangle from 0 to 1 and back, one period every so many samples. */
float triangle (double position, double period)
{
    // For a position of a quarter period the phase is 0.25 and the result 0.5; at half a period it
    // peaks at 1, and at three quarters it is back to 0.5.
    const auto phase = std::fmod (position / period, 1.0);
    return (float) (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
}

/** Test material that visits silence, quiet, hot and clipped levels, steady tones, noise
    and steps, so that every detector, curve and band sees the whole of its range. */
class Material
{
public:
    void fill (juce::AudioBuffer<float>& block, double rate)
    {
        // position carries over from block to block, so the material continues across block
        // boundaries instead of restarting with each block.
        for (int n = 0; n < block.getNumSamples(); ++n, ++position)
        {
            const auto seconds = (double) position / rate;
            // The material changes every half second and repeats every three seconds, cycling
            // through six sections.
            const auto section = (int) std::fmod (seconds * 2.0, 6.0);
            // The level rises from -80 dB to +20 dB and back over 7.3 seconds, so it scales the
            // signal by between 0.0001 and 10.
            const auto level = std::pow (10.0f, (triangle (seconds, 7.3) * 100.0f - 80.0f) / 20.0f);
            // The tone's frequency sweeps between 40 Hz and 15040 Hz and back over 11 seconds.
            const auto tone = (float) std::sin (juce::MathConstants<double>::twoPi *
                                                (40.0 + 15000.0 * triangle (seconds, 11.0)) * seconds);

            for (int c = 0; c < block.getNumChannels(); ++c)
            {
                // Noise is drawn for each channel separately, so the two channels differ.
                const auto noise = 2.0f * random.nextFloat() - 1.0f;
                float x = 0.0f;

                switch (section)
                {
                case 0:
                    x = 0.0f;
                    break;
                case 1:
                    x = level * noise;
                    break;
                case 2:
                    x = level * tone;
                    break;
                case 3:
                    // A full-scale square wave on the left channel and a quarter-scale one on the
                    // right.
                    x = (tone > 0.0f ? 1.0f : -1.0f) * (c == 0 ? 1.0f : 0.25f);
                    break;
                case 4:
                    // Noise up to four times full scale, well past clipping.
                    x = 4.0f * noise;
                    break;
                default:
                    x = level * (0.5f * tone + 0.5f * noise);
                    break;
                }

                block.setSample (c, n, x);
            }
        }
    }

private:
    // A fixed seed makes every run feed the same material.
    juce::Random random{7};
    juce::int64 position = 0;
};

// Minutes of audio with every parameter moving continuously through its range, in every
// mode and at several rates and block sizes, as automation in a long session does.
// DOVREL_LONG_RUN_SECONDS sets the amount of audio: three minutes by default, a shorter
// version under the sanitizers.
TEST (LongRun, SweptParametersInEveryModeKeepTheOutputFiniteAndTheLatencyTrue)
{
    const auto audioSeconds = secondsFromEnvironment ("DOVREL_LONG_RUN_SECONDS", 180.0);
    const auto modes = everyMode();
    const double rates[] = {44100.0, 96000.0, 48000.0};
    constexpr int maximumBlock = 512;

    EngineHarness engine;
    auto& processor = engine.processor;

    // Mode parameters are set once per segment; all the others are automated continuously.
    std::vector<juce::RangedAudioParameter*> swept;
    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        const auto id = parameter->getParameterID();
        if (std::none_of (std::begin (modeParameters), std::end (modeParameters),
                          [&id] (const char* modeId) { return id == modeId; }))
            swept.push_back (parameter);
    }

    juce::AudioBuffer<float> buffer (2, maximumBlock);
    juce::MidiBuffer midi;
    juce::Random blockSizes (3);
    Material material;

    double processedSeconds = 0.0;
    juce::int64 samplesChecked = 0;
    int segments = 0;

    // Even a short audioSeconds covers all 36 modes once.
    while (processedSeconds < audioSeconds || segments < (int) modes.size())
    {
        // Segment 37, for example, falls in cycle 1 and plays mode 1 at 96000 Hz.
        const auto cycle = segments / (int) modes.size();
        const auto& mode = modes[(size_t) (segments % (int) modes.size())];
        const auto rate = rates[cycle % 3];

        // The engine is prepared again only at the start of each pass through the modes, which is
        // when the rate changes.
        if (segments % (int) modes.size() == 0)
            engine.prepare (rate, maximumBlock);

        engine.set (ID::oversampleMode, (float) mode.oversampleMode);
        engine.set (ID::linearPhase, (float) mode.linearPhase);
        engine.set (ID::numBands, (float) mode.numBands);
        engine.set (ID::softerMultibandSlope, (float) mode.softerSlope);

        const auto trace = "mode " + std::to_string (mode.oversampleMode) + "/" + std::to_string (mode.linearPhase) +
                           "/" + std::to_string (mode.numBands) + "/" + std::to_string (mode.softerSlope) + " at " +
                           std::to_string ((int) rate) + " Hz, segment " + std::to_string (segments);
        SCOPED_TRACE (trace);
        ASSERT_EQ (processor.getLatencySamples(), expectedLatency (processor));

        // One second of audio per mode, in blocks of any size a host may send.
        for (int done = 0; done < (int) rate;)
        {
            // One block in four is 1 to 16 samples long; the rest are 1 to 512. Each block is
            // clipped to what is left of the second, so the segment totals exactly rate samples.
            const auto size =
                juce::jmin ((int) rate - done, blockSizes.nextInt (4) == 0 ? 1 + blockSizes.nextInt (16)
                                                                           : 1 + blockSizes.nextInt (maximumBlock));
            const auto position = processedSeconds * rate + done;

            // Parameter p gets a period of 0.37 + 0.11·p seconds (0.37 s, 0.48 s, 0.59 s, and so
            // on), so their combinations keep shifting.
            for (size_t p = 0; p < swept.size(); ++p)
                swept[p]->setValueNotifyingHost (triangle (position, rate * (0.37 + 0.11 * (double) p)));

            // Swept parameters include the band bypasses, which change the expected latency.
            ASSERT_EQ (processor.getLatencySamples(), expectedLatency (processor));

            // block wraps the first size samples of buffer's memory rather than allocating a new
            // buffer.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, size);
            material.fill (block, rate);
            processor.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
            {
                const auto* samples = block.getReadPointer (c);
                for (int n = 0; n < size; ++n)
                    ASSERT_TRUE (std::isfinite (samples[n])) << "channel " << c << ", sample " << done + n;
            }

            samplesChecked += 2 * size;
            done += size;
        }

        processedSeconds += 1.0;
        ++segments;
    }

    RecordProperty ("audioSeconds", (int) processedSeconds);
    RecordProperty ("samplesChecked", std::to_string (samplesChecked));
}
} // namespace LongRunTest
