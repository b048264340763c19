/*
 * Checks the generated benchmark material: its shape, its peak and loudness, that it is
 * reproducible, how its two channels relate, and that its level moves enough to exercise a
 * compressor. One 20-second signal is built once and shared by the tests, and the helpers measure
 * levels in double precision.
 */
#include "../support/MusicLikeSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace MusicLikeSignalTest
{
constexpr double sampleRate = 44100.0;

double decibels (double gain)
{
    return 20.0 * std::log10 (gain);
}

// Root mean square over all channels together, for samples start up to start + length; length must
// be positive and the range must lie inside the buffer.
double rms (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
    return std::sqrt (sum / (buffer.getNumChannels() * length));
}

const juce::AudioBuffer<float>& twentySeconds()
{
    // Built on first use and then kept, so the reproducibility test compares a freshly made signal
    // against this one.
    static const auto signal = makeMusicLikeSignal (sampleRate, 20.0);
    return signal;
}

TEST (MusicLikeSignal, IsStereoOfTheRequestedLength)
{
    EXPECT_EQ (twentySeconds().getNumChannels(), 2);
    // 882000 is 20 s at 44100 Hz; the second case checks a duration that is not a whole number of
    // seconds, 1.5 s at 48 kHz giving 72000 samples.
    EXPECT_EQ (twentySeconds().getNumSamples(), 882000);
    EXPECT_EQ (makeMusicLikeSignal (48000.0, 1.5).getNumSamples(), 72000);
}

TEST (MusicLikeSignal, PeaksAtMinusSixWithTheLoudnessOfAMix)
{
    const auto& signal = twentySeconds();
    EXPECT_NEAR (decibels (signal.getMagnitude (0, signal.getNumSamples())), -6.0, 0.01);

    for (int c = 0; c < 2; ++c)
    {
        const auto level = decibels (signal.getRMSLevel (c, 0, signal.getNumSamples()));
        EXPECT_GT (level, -20.0) << c;
        EXPECT_LT (level, -14.0) << c;
    }
}

TEST (MusicLikeSignal, GivesTheSameSamplesEveryTime)
{
    const auto again = makeMusicLikeSignal (sampleRate, 20.0);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < again.getNumSamples(); ++i)
            ASSERT_EQ (again.getSample (c, i), twentySeconds().getSample (c, i)) << c << ", " << i;
}

// Spread, yet mostly centred, as a mix is: the channels are alike without being equal.
TEST (MusicLikeSignal, HasRelatedButDifferentChannels)
{
    const auto& signal = twentySeconds();
    double lr = 0.0, ll = 0.0, rr = 0.0;

    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const double l = signal.getSample (0, i), r = signal.getSample (1, i);
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }

    // Normalised correlation at zero lag, 1 for identical channels; the bounds ask for channels
    // that are similar but not equal.
    const auto correlation = lr / std::sqrt (ll * rr);
    EXPECT_GT (correlation, 0.5);
    EXPECT_LT (correlation, 0.98);
}

// Quiet sections and loud ones, and transients well above the average: material a
// dynamics processor has to work on.
TEST (MusicLikeSignal, MovesInLevelAndHasTransients)
{
    const auto& signal = twentySeconds();
    // Half-second windows of 22050 samples give 40 whole windows over 20 s; a trailing partial
    // window would be skipped.
    const auto window = (int) (0.5 * sampleRate);
    auto quietest = 1.0, loudest = 0.0;

    for (int start = 0; start + window <= signal.getNumSamples(); start += window)
    {
        const auto level = rms (signal, start, window);
        quietest = std::min (quietest, level);
        loudest = std::max (loudest, level);
    }

    EXPECT_GT (decibels (loudest / quietest), 6.0);

    // Crest factor is the peak over the RMS of both channels; 9 dB means peaks about 2.8 times the
    // average level.
    const auto crest = signal.getMagnitude (0, signal.getNumSamples()) / rms (signal, 0, signal.getNumSamples());
    EXPECT_GT (decibels (crest), 9.0);
}
} // namespace MusicLikeSignalTest
