#include <gtest/gtest.h>

#include "EngineHarness.h"

#include <cmath>
#include <string>
#include <tuple>

// The channels of an instance are processed each on its own: a mono instance sounds
// exactly as the left channel of a stereo one fed the same left signal, and an
// instance the host prepares again with another layout (stereo, then mono, then
// stereo) sounds exactly as a fresh instance of that layout.
namespace ChannelLayoutTesting
{
struct Mode
{
    const char* name;
    float oversampleMode, linearPhase;
};

constexpr Mode layoutModes[] = {{"Iir1x", 0, 0},         {"Iir2x", 1, 0},         {"Iir8x", 2, 0},
                                {"LinearPhase1x", 0, 1}, {"LinearPhase2x", 1, 1}, {"LinearPhase8x", 2, 1}};

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Left: drums and bass swelling; right: something else entirely, louder. */
juce::AudioBuffer<float> stereoMaterial (int samples)
{
    juce::Random random (3);
    return makeSignal (2, samples,
                       [&] (int c, int n)
                       {
                           constexpr auto twoPi = 2.0 * juce::MathConstants<double>::pi;
                           const auto t = (double) n / rate;
                           if (c == 1)
                               return (float) (0.8 * std::sin (twoPi * 2500.0 * t)) +
                                      0.1f * (random.nextFloat() - 0.5f);
                           const auto beat = std::fmod (t, 0.25);
                           const auto swell = 0.05 + 0.9 * std::abs (std::sin (twoPi * 1.7 * t));
                           return (float) (swell * (std::exp (-beat * 30.0) * std::sin (twoPi * 60.0 * beat) +
                                                    0.3 * std::sin (twoPi * 330.0 * t)));
                       });
}

/** Every stage busy, no noise (its random numbers are drawn per channel). */
void makeBusy (EngineHarness& harness, const Mode& mode)
{
    harness.set ("oversampleMode", mode.oversampleMode);
    harness.set ("linearPhase", mode.linearPhase);
    harness.set ("preDist", 0.5f);
    harness.set ("postDist", 0.4f);
    harness.set ("depth", 0.8f);
    harness.set ("speed", 0.6f);
    harness.set ("expansionHigh", 1.0f);
    harness.set ("mix", 0.9f);
}

void setLayout (EngineHarness& harness, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    harness.processor.releaseResources();
    ASSERT_TRUE (harness.processor.setBusesLayout (layout));
    harness.prepare (rate, blockSize);
}

juce::AudioBuffer<float> leftOnly (const juce::AudioBuffer<float>& stereo)
{
    juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
    mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());
    return mono;
}

/** The largest difference of one channel of each, in dB below the first's peak. */
double differenceDb (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    double worst = 0.0, peak = 0.0;
    for (int n = 0; n < a.getNumSamples(); ++n)
    {
        worst = std::max (worst, std::abs ((double) a.getSample (channelA, n) - (double) b.getSample (channelB, n)));
        peak = std::max (peak, std::abs ((double) a.getSample (channelA, n)));
    }
    return 20.0 * std::log10 (std::max (worst, 1.0e-20) / std::max (peak, 1.0e-20));
}
} // namespace ChannelLayoutTesting

class ChannelLayout : public ::testing::TestWithParam<ChannelLayoutTesting::Mode>
{
};

TEST_P (ChannelLayout, MonoSoundsAsTheLeftChannelOfStereo)
{
    using namespace ChannelLayoutTesting;
    const auto input = stereoMaterial (24000);

    EngineHarness stereo (2), mono (1);
    for (auto* harness : {&stereo, &mono})
    {
        makeBusy (*harness, GetParam());
        harness->prepare (rate, blockSize);
    }

    const auto stereoOut = stereo.run (input);
    const auto monoOut = mono.run (leftOnly (input));

    ASSERT_GT (monoOut.getMagnitude (0, 0, monoOut.getNumSamples()), 0.01f);
    EXPECT_LT (differenceDb (monoOut, 0, stereoOut, 0), -120.0);
}

TEST_P (ChannelLayout, StereoThenMonoThenStereoSoundsAsFreshInstances)
{
    using namespace ChannelLayoutTesting;
    const auto input = stereoMaterial (12000);

    EngineHarness freshStereo (2), freshMono (1), host (2);
    for (auto* harness : {&freshStereo, &freshMono, &host})
    {
        makeBusy (*harness, GetParam());
        harness->prepare (rate, blockSize);
    }
    const auto expectedStereo = freshStereo.run (input);
    const auto expectedMono = freshMono.run (leftOnly (input));

    // The host runs the instance in stereo, then as mono, then in stereo again.
    host.run (input);
    setLayout (host, 1);
    const auto asMono = host.run (leftOnly (input));
    setLayout (host, 2);
    const auto backInStereo = host.run (input);

    EXPECT_LT (differenceDb (expectedMono, 0, asMono, 0), -120.0) << "as mono";
    for (int c = 0; c < 2; ++c)
        EXPECT_LT (differenceDb (expectedStereo, c, backInStereo, c), -120.0) << "back in stereo, channel " << c;
}

INSTANTIATE_TEST_SUITE_P (EveryMode, ChannelLayout, ::testing::ValuesIn (ChannelLayoutTesting::layoutModes),
                          [] (const auto& info) { return std::string (info.param.name); });
