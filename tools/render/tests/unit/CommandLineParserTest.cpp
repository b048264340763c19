/*
 * Unit tests for the command-line parser. They cover a full render line using every option form,
 * the defaults and the "--" end of options, and the test-signal mode. A table of refused lines
 * pairs each with a fragment its error message must contain. Arguments are split from a single
 * string on spaces, with single quotes grouping, and relative file names are resolved against a
 * fixed base folder.
 */
#include "CommandLineParser.h"

#include <gtest/gtest.h>

namespace
{
// A fixed base folder for resolving relative names. Expected files are built from the same folder,
// so nothing needs to exist on disk.
const juce::File here ("/work/here");

juce::Result parse (const juce::String& line, CommandLineOptions& options)
{
    juce::StringArray arguments;
    // Spaces split tokens except inside single quotes, so 'in=+6 dB' stays one argument. unquoted
    // then drops the quotes, and removing empty strings turns an empty line into zero arguments.
    arguments.addTokens (line, " ", "'");
    arguments.removeEmptyStrings();
    for (auto& argument : arguments)
        argument = argument.unquoted();
    return CommandLineParser::parse (arguments, here, options);
}

TEST (CommandLineParser, ReadsARenderWithEveryOption)
{
    CommandLineOptions options;
    const auto result =
        parse ("--preset p.ovpreset -p mix=0.5 --param 'in=+6 dB' -t preType=3.0 --param-text=numBands=2 "
               "-b 256 -c --bits=16 -q in.wav out/x.flac",
               options);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    EXPECT_EQ (options.mode, CommandLineOptions::Mode::render);
    EXPECT_EQ (options.input, here.getChildFile ("in.wav"));
    EXPECT_EQ (options.output, here.getChildFile ("out/x.flac"));
    EXPECT_EQ (options.preset, here.getChildFile ("p.ovpreset"));
    EXPECT_EQ (options.blockSize, 256);
    EXPECT_TRUE (options.compensateLatency);
    EXPECT_EQ (options.bitsPerSample, 16);
    EXPECT_TRUE (options.quiet);

    // Parameters keep their command-line order: mix, in, preType, numBands.
    ASSERT_EQ (options.parameters.size(), 4u);
    EXPECT_EQ (options.parameters[1].parameterID, "in");
    EXPECT_EQ (options.parameters[1].value, "+6 dB");
    // --param passes the value through raw even when it reads like display text; only -t and
    // --param-text mark a value as display text.
    EXPECT_FALSE (options.parameters[1].asDisplayText);
    EXPECT_TRUE (options.parameters[2].asDisplayText);
    EXPECT_EQ (options.parameters[3].parameterID, "numBands");
    EXPECT_TRUE (options.parameters[3].asDisplayText);
}

TEST (CommandLineParser, DefaultsAndTheEndOfOptions)
{
    CommandLineOptions options;
    // After "--", names starting with a dash are taken as files, not options.
    ASSERT_TRUE (parse ("-- -in.wav -out.wav", options).wasOk());
    EXPECT_EQ (options.input, here.getChildFile ("-in.wav"));
    EXPECT_EQ (options.blockSize, 512);
    EXPECT_FALSE (options.compensateLatency);
    // Zero is the default bit depth, which is outside the accepted 16, 24 and 32.
    EXPECT_EQ (options.bitsPerSample, 0);
    EXPECT_EQ (options.preset, juce::File());
}

TEST (CommandLineParser, ReadsTheTestSignalMode)
{
    CommandLineOptions options;
    ASSERT_TRUE (parse ("--make-test-signal demo.wav 2.5", options).wasOk());
    EXPECT_EQ (options.mode, CommandLineOptions::Mode::makeTestSignal);
    EXPECT_EQ (options.output, here.getChildFile ("demo.wav"));
    // Seconds are parsed as a decimal number.
    EXPECT_DOUBLE_EQ (options.testSignalSeconds, 2.5);
}

// One refused line and a fragment expected in its error message.
struct BadLine
{
    const char* line;
    const char* messagePart;
};

// Lets GoogleTest print the failing line instead of the struct's raw bytes.
std::ostream& operator<< (std::ostream& os, const BadLine& c)
{
    return os << c.line;
}

class CommandLineParserRefuses : public ::testing::TestWithParam<BadLine>
{
};

TEST_P (CommandLineParserRefuses, WithAMessage)
{
    CommandLineOptions options;
    const auto result = parse (GetParam().line, options);
    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (GetParam().messagePart)) << result.getErrorMessage();
}

// Bounds are probed just outside their ranges: block sizes 0 and 8193 around 1 to 8192, and a
// test-signal length of 0 below 0.1. An option given last with no value after it is caught too.
INSTANTIATE_TEST_SUITE_P (Lines, CommandLineParserRefuses,
                          ::testing::Values (BadLine{"", "expected an input and an output file"},
                                             BadLine{"in.wav", "expected an input and an output file"},
                                             BadLine{"a.wav b.wav c.wav", "unexpected argument \"c.wav\""},
                                             BadLine{"--loud a.wav b.wav", "unknown option --loud"},
                                             BadLine{"-b 0 a.wav b.wav", "must be 1 to 8192"},
                                             BadLine{"-b 8193 a.wav b.wav", "must be 1 to 8192"},
                                             BadLine{"-b 12.5 a.wav b.wav", "needs a whole number"},
                                             BadLine{"-b many a.wav b.wav", "needs a whole number"},
                                             BadLine{"a.wav b.wav -b", "-b needs a value"},
                                             BadLine{"--bits 20 a.wav b.wav", "must be 16, 24 or 32"},
                                             BadLine{"-p mix a.wav b.wav", "expected ID=VALUE"},
                                             BadLine{"-p =1 a.wav b.wav", "missing parameter ID"},
                                             BadLine{"--preset a --preset b a.wav b.wav", "more than once"},
                                             BadLine{"--compensate-latency=yes a.wav b.wav", "takes no value"},
                                             BadLine{"--make-test-signal", "needs a file name"},
                                             BadLine{"--make-test-signal x.wav 0", "0.1 to 3600 seconds"},
                                             BadLine{"--make-test-signal x.wav long", "0.1 to 3600 seconds"},
                                             BadLine{"--list-params x", "unexpected argument"},
                                             BadLine{"--list-params --make-test-signal x.wav", "cannot be combined"}));
} // namespace
