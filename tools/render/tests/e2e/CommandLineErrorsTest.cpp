/*
 * End-to-end failure tests for the render program, run through RenderFixture's render, whose
 * Outcome gives the exit code, stdout, stderr and its lines. A table of ErrorCase values drives
 * the single FailCleanly test. SetUp fills the test folder with good, broken and misleading files,
 * and the test compares the input, the existing output and the folder listing before and after.
 * Separate fixtures cover a folder that refuses new files, where the way of locking it depends on
 * whether the tests run as root, and the help, version and parameter-list commands.
 */
#include "RenderFixture.h"

#include <iostream>
#include <unistd.h>

namespace
{
// One bad invocation. name becomes the GoogleTest parameter name through each instantiation's
// lambda, so it must be a valid identifier and unique within its instantiation. messagePart only
// has to appear somewhere in the single error line.
struct ErrorCase
{
    const char* name;
    std::vector<const char*> arguments;
    int exitCode;
    const char* messagePart;
};

// Lets GoogleTest print a failing case by its name rather than as raw bytes.
std::ostream& operator<< (std::ostream& os, const ErrorCase& c)
{
    return os << c.name;
}

// Every failure: a non-zero exit, one line on stderr, nothing on stdout, the input
// and an existing output exactly as they were, and no file left behind.
class CommandLineErrors : public RenderFixture, public ::testing::WithParamInterface<ErrorCase>
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        writeInput ("in.wav", 2, 4000);
        // Three channels, which the tool refuses with "has 3 channels".
        writeInput ("three.wav", 3, 4000);
        // Plain text in out.wav, so any overwrite shows up in the byte comparison afterwards.
        folder.file ("out.wav").replaceWithText ("an existing output");
        folder.file ("notaudio.wav").replaceWithText ("just text");
        // An unterminated tag makes this unparsable, whereas wrongroot.ovpreset is well-formed XML
        // whose root element has another name.
        folder.file ("bad.ovpreset").replaceWithText ("<xmlToSave mix=\"0.5\"");
        folder.file ("wrongroot.ovpreset").replaceWithText ("<Params mix=\"0.5\"/>");
        folder.file ("sub").createDirectory();
        // A folder with an audio extension, for the isAFolder case.
        folder.file ("folder.wav").createDirectory();
        // Two aliases of in.wav: a symbolic link and a POSIX hard link (link returns 0 on
        // success). The hard link shares the file itself, so a check that compares paths alone
        // cannot tell it is the input.
        ASSERT_TRUE (folder.file ("in.wav").createSymbolicLink (folder.file ("link.wav"), true));
        ASSERT_EQ (::link (folder.file ("in.wav").getFullPathName().toRawUTF8(),
                           folder.file ("hard.wav").getFullPathName().toRawUTF8()),
                   0);
    }
};

TEST_P (CommandLineErrors, FailCleanly)
{
    const auto& c = GetParam();
    juce::MemoryBlock inputBefore, outputBefore;
    folder.file ("in.wav").loadFileAsData (inputBefore);
    folder.file ("out.wav").loadFileAsData (outputBefore);
    // Taken after SetUp, so any file created or removed by the run shows up as a difference in the
    // listing.
    const auto filesBefore = folder.listFiles();

    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (argument);

    const auto outcome = render (arguments);

    EXPECT_EQ (outcome.exitCode, c.exitCode);
    EXPECT_TRUE (outcome.out.isEmpty()) << outcome.out;
    // ASSERT rather than EXPECT, so errorLines()[0] is never read when stderr has no lines.
    ASSERT_EQ (outcome.errorLines().size(), 1) << outcome.err;
    EXPECT_TRUE (outcome.err.endsWithChar ('\n'));
    EXPECT_TRUE (outcome.errorLines()[0].startsWith ("dovrel-render: error: ")) << outcome.err;
    EXPECT_TRUE (outcome.errorLines()[0].contains (c.messagePart)) << outcome.err;

    juce::MemoryBlock inputAfter, outputAfter;
    folder.file ("in.wav").loadFileAsData (inputAfter);
    folder.file ("out.wav").loadFileAsData (outputAfter);
    EXPECT_TRUE (inputAfter == inputBefore) << "the input changed";
    EXPECT_TRUE (outputAfter == outputBefore) << "the existing output changed";
    // An equal listing shows the run created no file and removed none.
    EXPECT_EQ (folder.listFiles(), filesBefore);
}

// The instantiation prefix keeps names such as "missing" apart when they also occur under Presets.
INSTANTIATE_TEST_SUITE_P (Input, CommandLineErrors,
                          ::testing::Values (ErrorCase{"missing", {"missing.wav", "out.wav"}, 1, "does not exist"},
                                             ErrorCase{"folder", {"sub", "out.wav"}, 1, "is a folder"},
                                             ErrorCase{"notAudio",
                                                       {"notaudio.wav", "out.wav"},
                                                       1,
                                                       "not a WAV, AIFF, FLAC or Ogg Vorbis file"},
                                             ErrorCase{"threeChannels", {"three.wav", "out.wav"}, 1, "has 3 channels"}),
                          [] (const auto& info) { return std::string (info.param.name); });

// laterBadValue passes a valid -p first, so the error must come from the second setting and name
// it.
INSTANTIATE_TEST_SUITE_P (
    Parameters, CommandLineErrors,
    ::testing::Values (
        ErrorCase{"unknownId", {"-p", "loudness=1", "in.wav", "out.wav"}, 1, "unknown parameter \"loudness\""},
        ErrorCase{"unreadable", {"-p", "in=loud", "in.wav", "out.wav"}, 1, "in: cannot read"},
        ErrorCase{"unknownUnit", {"-p", "in=6 dBFS", "in.wav", "out.wav"}, 1, "the unit must be dB"},
        ErrorCase{"notAnOption", {"-p", "oversampleMode=4x", "in.wav", "out.wav"}, 1, "not one of its values"},
        ErrorCase{"valueOutOfRange", {"-p", "mix=1.5", "in.wav", "out.wav"}, 1, "outside its range"},
        ErrorCase{"textOutOfRange", {"-p", "in=+40 dB", "in.wav", "out.wav"}, 1, "outside its range"},
        ErrorCase{"laterBadValue", {"-p", "mix=0.5", "-p", "numBands=4", "in.wav", "out.wav"}, 1, "numBands"}),
    [] (const auto& info) { return std::string (info.param.name); });

// Each alias form must still count as the input: a path through "..", a symbolic link in either
// position, and a hard link. underAFile puts the output path beneath a regular file.
INSTANTIATE_TEST_SUITE_P (
    Output, CommandLineErrors,
    ::testing::Values (ErrorCase{"sameAsInput", {"in.wav", "in.wav"}, 1, "is the input file"},
                       ErrorCase{"sameThroughDots", {"in.wav", "sub/../in.wav"}, 1, "is the input file"},
                       ErrorCase{"sameThroughSymlink", {"in.wav", "link.wav"}, 1, "is the input file"},
                       ErrorCase{"symlinkedInput", {"link.wav", "in.wav"}, 1, "is the input file"},
                       ErrorCase{"sameThroughHardLink", {"in.wav", "hard.wav"}, 1, "is the input file"},
                       ErrorCase{"missingFolder", {"in.wav", "nowhere/out.wav"}, 1, "does not exist"},
                       ErrorCase{"underAFile", {"in.wav", "in.wav/out.wav"}, 1, "cannot write"},
                       ErrorCase{"isAFolder", {"in.wav", "folder.wav"}, 1, "is a folder"},
                       ErrorCase{"unknownExtension", {"in.wav", "out.mp3"}, 1, "cannot tell the output format"},
                       ErrorCase{"bitsTheFormatLacks", {"--bits", "32", "in.wav", "out.flac"}, 1, "use 16 or 24"}),
    [] (const auto& info) { return std::string (info.param.name); });

// notAPresetButAudio passes the WAV input as the preset, which fails as XML.
INSTANTIATE_TEST_SUITE_P (
    Presets, CommandLineErrors,
    ::testing::Values (
        ErrorCase{"unparsable", {"--preset", "bad.ovpreset", "in.wav", "out.wav"}, 1, "is not valid XML"},
        ErrorCase{"wrongRoot", {"--preset", "wrongroot.ovpreset", "in.wav", "out.wav"}, 1, "expected \"xmlToSave\""},
        ErrorCase{"missing", {"--preset", "none.ovpreset", "in.wav", "out.wav"}, 1, "does not exist"},
        ErrorCase{"notAPresetButAudio", {"--preset", "in.wav", "in.wav", "out.wav"}, 1, "is not valid XML"}),
    [] (const auto& info) { return std::string (info.param.name); });

// Usage errors exit with 2, unlike the input and setting errors above, which exit with 1. The
// block size must be 1 to 8192 in both the -b and the --block-size= forms.
INSTANTIATE_TEST_SUITE_P (
    Usage, CommandLineErrors,
    ::testing::Values (ErrorCase{"noArguments", {}, 2, "expected an input and an output file"},
                       ErrorCase{"oneFile", {"in.wav"}, 2, "expected an input and an output file"},
                       ErrorCase{"unknownOption", {"--louder", "in.wav", "out.wav"}, 2, "unknown option --louder"},
                       ErrorCase{"blockSizeZero", {"-b", "0", "in.wav", "out.wav"}, 2, "1 to 8192"},
                       ErrorCase{"blockSizeHuge", {"--block-size=100000", "in.wav", "out.wav"}, 2, "1 to 8192"},
                       ErrorCase{"paramWithoutValue", {"-p", "mix", "in.wav", "out.wav"}, 2, "expected ID=VALUE"}),
    [] (const auto& info) { return std::string (info.param.name); });

class CommandLineErrorsWithoutPermission : public RenderFixture
{
protected:
    /** A command that runs what follows it in a mount namespace of its own, in which the
        folder is a read-only bind mount; empty where no namespace can be made. Root may
        make one; others may where user namespaces are allowed. */
    static juce::StringArray readOnlyMountLauncher (const juce::File& folder)
    {
        // --map-root-user makes the caller root inside a new user namespace, which a non-root
        // mount needs.
        juce::StringArray unshare{"unshare", "--mount"};
        if (::geteuid() != 0)
            unshare.add ("--map-root-user");

        // A dry run of "true" in the namespace, with a 10 s limit. If it cannot start, time out or
        // succeed, the empty result makes the caller skip this way of locking the folder.
        juce::ChildProcess probe;
        juce::StringArray probeCommand (unshare);
        probeCommand.add ("true");
        if (!probe.start (probeCommand, 0) || !probe.waitForProcessToFinish (10000) || probe.getExitCode() != 0)
            return {};

        // In the sh script, $0 is "sh" and $1 the folder. It bind-mounts the folder read-only onto
        // itself, drops the path with shift, and execs whatever command follows the launcher, so
        // only that process sees the read-only folder.
        unshare.addArray ({"--", "sh", "-c", "mount --bind -o ro \"$1\" \"$1\" && shift && exec \"$@\"", "sh",
                           folder.getFullPathName()});
        return unshare;
    }

    // Shared checks for each way of locking: exit code 1, one error line saying "cannot write",
    // and an empty folder.
    void expectRefused (const RenderBinary::Outcome& outcome, const juce::File& locked, const juce::String& way)
    {
        EXPECT_EQ (outcome.exitCode, 1) << way;
        ASSERT_EQ (outcome.errorLines().size(), 1) << way << ": " << outcome.err;
        EXPECT_TRUE (outcome.errorLines()[0].contains ("cannot write")) << way << ": " << outcome.err;
        // Nothing left behind, not even the hidden temporary file.
        EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
                   0)
            << way;
        // The count above skips hidden files; this search for names starting with a dot catches a
        // leftover temporary file.
        EXPECT_TRUE (locked.findChildFiles (juce::File::findFilesAndDirectories, false, ".*").isEmpty()) << way;
    }
};

// The folder exists but takes no new file. Root ignores permissions, and CI runs as root,
// so a read-only mount (in a mount namespace of the program's own) stands in there.
TEST_F (CommandLineErrorsWithoutPermission, AReadOnlyFolderIsReported)
{
    writeInput ("in.wav", 2, 4000);
    const auto locked = folder.file ("locked");
    ASSERT_TRUE (locked.createDirectory());
    juce::StringArray ways;

    // Permissions lock a folder only for a user other than root.
    if (::geteuid() != 0)
    {
        locked.setReadOnly (true);
        const auto outcome = render ({"in.wav", "locked/out.wav"});
        // Write access comes back before any check runs, so a failing assertion cannot leave the
        // folder locked.
        locked.setReadOnly (false);
        expectRefused (outcome, locked, "read-only permissions");
        ways.add ("permissions");
    }

    // Tried for root and non-root alike, so a non-root run can cover both ways.
    if (const auto launcher = readOnlyMountLauncher (locked); !launcher.isEmpty())
    {
        expectRefused (render ({"in.wav", "locked/out.wav"}, launcher), locked, "read-only mount");
        ways.add ("mount");
    }

    // Neither (root where no namespace may be made): sysfs, whose folders take no new file
    // from anyone, root included.
    if (const juce::File sysfs ("/sys/kernel"); ways.isEmpty() && sysfs.isDirectory())
    {
        // An absolute path, since the folder lies outside the test folder.
        const auto outcome = render ({"in.wav", sysfs.getChildFile ("dovrel-render-test.wav").getFullPathName()});
        EXPECT_EQ (outcome.exitCode, 1);
        ASSERT_EQ (outcome.errorLines().size(), 1) << outcome.err;
        EXPECT_TRUE (outcome.errorLines()[0].contains ("cannot write")) << outcome.err;
        EXPECT_FALSE (sysfs.getChildFile ("dovrel-render-test.wav").exists());
        ways.add ("sysfs");
    }

    // The test fails only when none of the three ways could be used.
    EXPECT_FALSE (ways.isEmpty()) << "no folder that refuses new files could be made here";
    std::cout << "read-only folders made by: " << ways.joinIntoString (", ") << std::endl;
}

class CommandLineHelp : public RenderFixture
{
};

TEST_F (CommandLineHelp, HelpVersionAndParameterListSucceed)
{
    const auto help = render ({"--help"});
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.err.isEmpty());
    // Each option must be named somewhere in the help text.
    for (const auto* option : {"Usage:", "--param", "--param-text", "--preset", "--block-size", "--compensate-latency",
                               "--bits", "--make-test-signal", "--list-params"})
        EXPECT_TRUE (help.out.contains (option)) << option;

    const auto version = render ({"--version"});
    EXPECT_EQ (version.exitCode, 0);
    // The version line must equal the program name followed by the build's DOVREL_VERSION_STRING.
    EXPECT_EQ (version.out.trim(), juce::String ("dovrel-render ") + DOVREL_VERSION_STRING);

    const auto list = render ({"--list-params"});
    EXPECT_EQ (list.exitCode, 0);
    // Each ID must start a line and be followed by a space, so "in" matches only its own line and
    // not, say, a line that begins with "in" as part of a longer ID.
    for (const auto* id :
         {"thresholdBottomLow", "in", "mix", "lowBandCutoff", "oversampleMode", "numBands", "noise", "bypassAll"})
        EXPECT_TRUE (list.out.contains (juce::String ("\n") + id + " ")) << id;
}
} // namespace
