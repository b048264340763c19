/*
 * Checks SafeAudioFileWriter, which changes the target file only when commit is called, and
 * OutputFormat::choose, which picks a format and bit depth from the extension and a requested bit
 * count. Each writer test opens a 24-bit WAV, writes a short signal, and then either commits or
 * lets the writer go out of scope.
 */
#include "AudioFiles.h"
#include "SafeAudioFileWriter.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// The path supplies only the .wav extension; a requested bit count of 0 takes the 24-bit default.
OutputFormat wav24 (juce::AudioFormatManager& formats)
{
    OutputFormat format;
    EXPECT_TRUE (OutputFormat::choose (formats, juce::File ("/x.wav"), 0, format).wasOk());
    return format;
}

TEST (SafeAudioFileWriter, ReplacesTheTargetOnlyOnCommit)
{
    TemporaryFolder folder;
    const auto target = folder.file ("out.wav");
    target.replaceWithText ("previous contents");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto signal = AudioFiles::makeSignal (2, 1000);

    {
        SafeAudioFileWriter writer (target);
        ASSERT_TRUE (writer.open (wav24 (formats), 44100.0, 2).wasOk());
        ASSERT_TRUE (writer.write (signal, 0, 1000));
        // Before the commit, the old text must still be in place, so the audio is written
        // elsewhere until then.
        EXPECT_EQ (target.loadFileAsString(), "previous contents") << "written before the commit";
        ASSERT_TRUE (writer.commit().wasOk());
    }

    const auto written = AudioFiles::read (target);
    ASSERT_TRUE (written.ok);
    EXPECT_EQ (written.samples.getNumSamples(), 1000);
    EXPECT_EQ (written.bitsPerSample, 24);
    // After the commit only out.wav is left, so no temporary file remains beside it.
    EXPECT_EQ (folder.listFiles(), juce::StringArray ("out.wav"));
}

// A writer dropped without a commit must discard its output and keep the old target.
TEST (SafeAudioFileWriter, WithoutACommitLeavesNoTraceAndTheTargetAsItWas)
{
    TemporaryFolder folder;
    const auto target = folder.file ("out.wav");
    target.replaceWithText ("previous contents");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    {
        SafeAudioFileWriter writer (target);
        ASSERT_TRUE (writer.open (wav24 (formats), 44100.0, 2).wasOk());
        ASSERT_TRUE (writer.write (AudioFiles::makeSignal (2, 1000), 0, 1000));
    }

    EXPECT_EQ (target.loadFileAsString(), "previous contents");
    EXPECT_EQ (folder.listFiles(), juce::StringArray ("out.wav"));
}

// open reports a missing parent folder and a target that is a folder with different messages, and
// creates nothing in either case.
TEST (SafeAudioFileWriter, RefusesATargetItCannotWrite)
{
    TemporaryFolder folder;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    SafeAudioFileWriter intoMissingFolder (folder.file ("missing/out.wav"));
    EXPECT_TRUE (intoMissingFolder.open (wav24 (formats), 44100.0, 2).getErrorMessage().contains ("does not exist"));

    folder.file ("dir.wav").createDirectory();
    SafeAudioFileWriter overFolder (folder.file ("dir.wav"));
    EXPECT_TRUE (overFolder.open (wav24 (formats), 44100.0, 2).getErrorMessage().contains ("is a folder"));
    EXPECT_EQ (folder.listFiles(), juce::StringArray ("dir.wav"));
}

struct FormatCase
{
    const char* fileName;
    int requestedBits;
    bool accepted;
    const char* description;
};

std::ostream& operator<< (std::ostream& os, const FormatCase& c)
{
    return os << c.fileName << " with " << c.requestedBits << " bits";
}

class OutputFormatChoice : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P (OutputFormatChoice, FollowsTheExtensionAndTheBitDepth)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    OutputFormat format;
    const auto& c = GetParam();
    const auto result =
        OutputFormat::choose (formats, juce::File ("/tmp").getChildFile (c.fileName), c.requestedBits, format);

    ASSERT_EQ (result.wasOk(), c.accepted) << result.getErrorMessage();
    if (c.accepted)
        EXPECT_EQ (format.describe(), c.description);
    else
        EXPECT_TRUE (result.getErrorMessage().contains (c.description)) << result.getErrorMessage();
}

// A bit count of 0 means 24, and 32 is accepted only by WAV, as float. Ogg Vorbis ignores the bit
// count and uses 192 kbps. Extensions match regardless of case, and an unknown or missing
// extension gets a message listing the accepted ones.
INSTANTIATE_TEST_SUITE_P (
    Extensions, OutputFormatChoice,
    ::testing::Values (FormatCase{"a.wav", 0, true, "WAV, 24-bit"}, FormatCase{"a.WAV", 16, true, "WAV, 16-bit"},
                       FormatCase{"a.wav", 32, true, "WAV, 32-bit float"}, FormatCase{"a.aif", 0, true, "AIFF, 24-bit"},
                       FormatCase{"a.aiff", 16, true, "AIFF, 16-bit"}, FormatCase{"a.flac", 0, true, "FLAC, 24-bit"},
                       FormatCase{"a.ogg", 0, true, "Ogg Vorbis, 192 kbps"},
                       FormatCase{"a.ogg", 16, true, "Ogg Vorbis, 192 kbps"},
                       FormatCase{"a.flac", 32, false, "use 16 or 24"}, FormatCase{"a.aiff", 32, false, "use 16 or 24"},
                       FormatCase{"a.mp3", 0, false, "use .wav, .aif, .aiff, .flac or .ogg"},
                       FormatCase{"noextension", 0, false, "use .wav"}));
} // namespace
