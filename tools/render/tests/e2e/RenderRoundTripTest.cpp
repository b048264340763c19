/*
 * End-to-end tests of what the render program writes. One table maps output extensions and --bits
 * values to the format read back; another feeds inputs of several formats, channel counts and
 * rates and checks that they come back with the same shape. Fixed tests check the summary's
 * levels, that every block size gives bit-identical output, that an existing output is replaced
 * without leftovers, and that a symbolic link is written through. Each test writes its input with
 * writeInput, runs render and reads the result with AudioFiles::read.
 */
#include "RenderFixture.h"

namespace
{
// expectedBits and expectFloat are checked only for lossless cases, so the Ogg row's 0 is never
// compared.
struct OutputCase
{
    const char* outputName;
    const char* bitsOption; // empty: the default
    int expectedBits;
    bool expectFloat;
    bool lossy;
};

std::ostream& operator<< (std::ostream& os, const OutputCase& c)
{
    return os << c.outputName << " " << c.bitsOption;
}

class RenderRoundTripFormats : public RenderFixture, public ::testing::WithParamInterface<OutputCase>
{
};

TEST_P (RenderRoundTripFormats, WritesTheFormatOfTheExtensionWithTheInputsShape)
{
    const auto& c = GetParam();
    // One second plus 123 samples, which is not a whole number of 512-sample blocks.
    const auto numSamples = 44100 + 123;
    writeInput ("in.wav", 2, numSamples);

    juce::StringArray arguments;
    // With no --bits the tool's default applies, which the table expects to be 24-bit integer for
    // WAV, AIFF and FLAC.
    if (juce::String (c.bitsOption).isNotEmpty())
        arguments.addArray ({"--bits", c.bitsOption});
    arguments.addArray ({"in.wav", c.outputName});

    const auto outcome = render (arguments);
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE (outcome.err.isEmpty()) << outcome.err;

    const auto output = AudioFiles::read (folder.file (c.outputName));
    ASSERT_TRUE (output.ok);
    EXPECT_EQ (output.samples.getNumChannels(), 2);
    EXPECT_EQ (output.sampleRate, 44100.0);
    EXPECT_GT (output.samples.getMagnitude (0, output.samples.getNumSamples()), 0.01f) << "silent output";

    // Ogg Vorbis may read back longer than the samples written, so only a lower bound holds.
    if (c.lossy)
    {
        EXPECT_GE (output.samples.getNumSamples(), numSamples);
    }
    else
    {
        // Lossless formats must keep the exact length. Floating-point data is expected only for
        // 32-bit WAV.
        EXPECT_EQ (output.samples.getNumSamples(), numSamples);
        EXPECT_EQ (output.bitsPerSample, c.expectedBits);
        EXPECT_EQ (output.usesFloatingPointData, c.expectFloat);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Outputs, RenderRoundTripFormats,
    ::testing::Values (OutputCase{"out.wav", "", 24, false, false}, OutputCase{"out.wav", "16", 16, false, false},
                       OutputCase{"out.wav", "32", 32, true, false}, OutputCase{"out.aif", "", 24, false, false},
                       OutputCase{"out.aiff", "16", 16, false, false}, OutputCase{"out.flac", "", 24, false, false},
                       OutputCase{"out.flac", "16", 16, false, false}, OutputCase{"out.ogg", "", 0, false, true}));

struct InputCase
{
    const char* inputName;
    int numChannels;
    double sampleRate;
};

std::ostream& operator<< (std::ostream& os, const InputCase& c)
{
    return os << c.inputName << ", " << c.numChannels << " ch, " << c.sampleRate << " Hz";
}

class RenderRoundTripInputs : public RenderFixture, public ::testing::WithParamInterface<InputCase>
{
};

TEST_P (RenderRoundTripInputs, KeepsChannelsRateAndLengthOfEveryReadableInput)
{
    const auto& c = GetParam();
    // 30000 samples of 16-bit audio at the case's rate and channel count.
    writeInput (c.inputName, c.numChannels, 30000, c.sampleRate, 16);
    const auto input = AudioFiles::read (folder.file (c.inputName));
    ASSERT_TRUE (input.ok);

    const auto outcome = render ({"-c", c.inputName, "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

    const auto output = AudioFiles::read (folder.file ("out.wav"));
    ASSERT_TRUE (output.ok);
    EXPECT_EQ (output.samples.getNumChannels(), c.numChannels);
    EXPECT_EQ (output.sampleRate, c.sampleRate);
    // Compared with the length as read back rather than with 30000, so an input format that
    // changes the length when written still passes.
    EXPECT_EQ (output.samples.getNumSamples(), input.samples.getNumSamples());
    // E.g. the stereo AIFF case expects "48000 Hz, 2" in the summary.
    EXPECT_TRUE (outcome.out.contains (juce::String (c.sampleRate, 0) + " Hz, " + juce::String (c.numChannels)))
        << outcome.out;
}

INSTANTIATE_TEST_SUITE_P (Inputs, RenderRoundTripInputs,
                          ::testing::Values (InputCase{"mono.wav", 1, 44100.0}, InputCase{"stereo.aiff", 2, 48000.0},
                                             InputCase{"mono.flac", 1, 96000.0}, InputCase{"stereo.ogg", 2, 44100.0},
                                             InputCase{"low.wav", 2, 22050.0}));

class RenderRoundTrip : public RenderFixture
{
};

TEST_F (RenderRoundTrip, SummaryReportsTheInputLevelsItRead)
{
    writeInput ("in.wav", 2, 44100);
    const auto input = AudioFiles::read (folder.file ("in.wav"));
    const auto outcome = render ({"in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

    const auto peak = input.samples.getMagnitude (0, input.samples.getNumSamples());
    // One decimal place with a -1000 dB floor: a peak of 0.5 gives "peak in     -6.0 dBFS". The
    // spacing must match the summary's column exactly.
    const auto expected = "peak in     " + juce::String (juce::Decibels::gainToDecibels (peak, -1000.0f), 1) + " dBFS";
    EXPECT_TRUE (outcome.out.contains (expected)) << "wanted \"" << expected << "\" in\n" << outcome.out;

    for (const auto* label : {"latency", "rms in", "peak out", "rms out", "wall time", "real-time"})
        EXPECT_TRUE (outcome.out.contains (label)) << label << " missing from\n" << outcome.out;
}

// The processed output, every stage at work: the dynamics at their defaults, both
// distortion stages, the oversampler, IIR and linear-phase crossovers. Nothing the engine
// computes depends on where a host's block starts, not even the rounding: every block
// size gives the same samples, bit for bit, so the comparison is exact.
TEST_F (RenderRoundTrip, TheBlockSizeDoesNotChangeTheResult)
{
    writeInput ("in.wav", 2, 20000);

    // Two sets of settings, one with IIR crossovers at 2x oversampling and one with linear-phase
    // crossovers at 8x over two bands.
    const juce::StringArray settings[] = {
        {"-p", "preDist=0.5", "-p", "postDist=0.3", "-p", "preType=0.4", "-p", "oversampleMode=2x"},
        {"-p", "preDist=0.4", "-p", "linearPhase=on", "-p", "oversampleMode=8x", "-p", "numBands=2"},
    };

    for (const auto& setting : settings)
    {
        juce::AudioBuffer<float> reference;

        // Includes 1 and 8192, the smallest and largest block sizes the tool accepts.
        for (const auto* blockSize : {"512", "1", "100", "8192"})
        {
            SCOPED_TRACE ((setting.joinIntoString (" ") + ", block size " + blockSize).toStdString());
            const juce::String name = juce::String ("out-") + blockSize + ".wav";
            // 32-bit float output keeps differences that integer quantisation could hide.
            juce::StringArray arguments{"-b", blockSize, "--bits", "32"};
            arguments.addArray (setting);
            arguments.addArray ({"in.wav", name});
            const auto outcome = render (arguments);
            ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

            const auto output = AudioFiles::read (folder.file (name));
            ASSERT_TRUE (output.ok);

            // The reference is declared inside the settings loop, so it is empty on the first
            // block size of each setting, which then becomes the reference.
            if (reference.getNumSamples() == 0)
            {
                reference = output.samples;
                // Processed, not passed through: the output is neither silent nor a copy of the input.
                EXPECT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.05f);
                const auto input = AudioFiles::read (folder.file ("in.wav"));
                float difference = 0.0f;
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < reference.getNumSamples(); ++i)
                        difference = std::max (difference, std::abs (reference.getSample (channel, i) -
                                                                     input.samples.getSample (channel, i)));
                // A largest difference above 0.05 from the input shows the engine processed the
                // signal rather than passing it through.
                EXPECT_GT (difference, 0.05f);
                // The reference is not compared with itself.
                continue;
            }

            ASSERT_EQ (output.samples.getNumSamples(), reference.getNumSamples());
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < reference.getNumSamples(); ++i)
                    ASSERT_EQ (output.samples.getSample (channel, i), reference.getSample (channel, i))
                        << "channel " << channel << ", sample " << i;
        }
    }
}

// An existing output holding plain text must be replaced by a readable FLAC file.
TEST_F (RenderRoundTrip, ReplacesAnExistingOutputAndLeavesNothingElse)
{
    writeInput ("in.wav", 1, 10000);
    folder.file ("out.flac").replaceWithText ("an older file");

    const auto outcome = render ({"in.wav", "out.flac"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE (AudioFiles::read (folder.file ("out.flac")).ok);
    // Exactly these two names shows that no temporary or backup file is left behind.
    EXPECT_EQ (folder.listFiles(), juce::StringArray ({"in.wav", "out.flac"}));
}

TEST_F (RenderRoundTrip, WritesThroughASymlinkIntoTheFileItNames)
{
    writeInput ("in.wav", 2, 10000);
    folder.file ("renders").createDirectory();
    folder.file ("renders/real.wav").replaceWithText ("old");
    ASSERT_TRUE (folder.file ("renders/real.wav").createSymbolicLink (folder.file ("alias.wav"), true));

    const auto outcome = render ({"in.wav", "alias.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    // The link is still a link, and the file it names now holds valid audio, so the output went
    // through the link to its target.
    EXPECT_TRUE (folder.file ("alias.wav").isSymbolicLink());
    EXPECT_TRUE (AudioFiles::read (folder.file ("renders/real.wav")).ok);
}
} // namespace
