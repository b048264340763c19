/*
 * Runs the program's test-signal mode end to end. It checks the written file's format, length and
 * level shape for a given duration, and that two runs with the default duration give
 * byte-identical files. It also checks that the generated signal can itself be rendered. Each test
 * gets a fresh folder from the fixture, and render runs the program inside it, so bare file names
 * land there.
 */
#include "RenderFixture.h"

namespace
{
class TestSignal : public RenderFixture
{
};

TEST_F (TestSignal, WritesAStereoGrooveOfTheAskedLength)
{
    const auto outcome = render ({"--make-test-signal", "signal.wav", "2.5"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

    const auto signal = AudioFiles::read (folder.file ("signal.wav"));
    ASSERT_TRUE (signal.ok);
    EXPECT_EQ (signal.samples.getNumChannels(), 2);
    EXPECT_EQ (signal.sampleRate, 44100.0);
    // 2.5 seconds at 44100 Hz is 110250 frames per channel.
    EXPECT_EQ (signal.samples.getNumSamples(), 110250);
    EXPECT_EQ (signal.bitsPerSample, 24);

    // Loud transients over a quieter bed: a wide gap between peak and RMS, and the
    // two sides not identical.
    const auto peak = signal.samples.getMagnitude (0, signal.samples.getNumSamples());
    // The two channel RMS values are combined as a quadratic mean: 0.3 and 0.4 give a hypot of
    // 0.5, divided by about 1.414, so 0.354.
    const auto rms = std::hypot (signal.samples.getRMSLevel (0, 0, signal.samples.getNumSamples()),
                                 signal.samples.getRMSLevel (1, 0, signal.samples.getNumSamples())) /
                     std::sqrt (2.0f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (peak), -1.0f, 0.1f);
    // The crest factor must exceed 8 dB, so with the peak near -1 dBFS the combined RMS must sit
    // below about -9 dBFS.
    EXPECT_GT (juce::Decibels::gainToDecibels (peak) - juce::Decibels::gainToDecibels (rms), 8.0f);
    EXPECT_LT (juce::Decibels::gainToDecibels (rms), -6.0f);

    juce::AudioBuffer<float> difference (1, signal.samples.getNumSamples());
    difference.copyFrom (0, 0, signal.samples, 0, 0, signal.samples.getNumSamples());
    // Left minus right is built in one buffer; a magnitude above 0.01 shows the two channels carry
    // different material.
    difference.addFrom (0, 0, signal.samples, 1, 0, signal.samples.getNumSamples(), -1.0f);
    EXPECT_GT (difference.getMagnitude (0, 0, difference.getNumSamples()), 0.01f);
}

TEST_F (TestSignal, IsTheSameOnEveryRunAndDefaultsToEightSeconds)
{
    ASSERT_EQ (render ({"--make-test-signal", "a.wav"}).exitCode, 0);
    ASSERT_EQ (render ({"--make-test-signal", "b.wav"}).exitCode, 0);

    juce::MemoryBlock a, b;
    folder.file ("a.wav").loadFileAsData (a);
    folder.file ("b.wav").loadFileAsData (b);
    // The files are compared byte for byte, so any randomness or time-dependent data in the
    // written file would fail here.
    EXPECT_TRUE (a == b);
    // Without a duration the file holds 8 seconds, which is 352800 frames at 44100 Hz.
    EXPECT_EQ (AudioFiles::read (folder.file ("a.wav")).samples.getNumSamples(), 8 * 44100);
}

TEST_F (TestSignal, RendersThroughTheEngine)
{
    ASSERT_EQ (render ({"--make-test-signal", "signal.flac", "1"}).exitCode, 0);
    const auto outcome = render ({"-c", "-p", "oversampleMode=2x", "signal.flac", "out.ogg"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE (AudioFiles::read (folder.file ("out.ogg")).ok);
}
} // namespace
