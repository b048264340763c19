/*
 * Turns dovrel-render's argument list into a CommandLineOptions, or into a failed juce::Result
 * whose message names the problem. parse reads the arguments through one ArgumentCursor, applies
 * each option at once and collects the remaining arguments as positional. It then checks their
 * count against the chosen mode and resolves file names against workingDirectory. It returns at
 * the first failure, which can leave result partly filled. usage holds the help text that
 * describes these options.
 */
#include "CommandLineParser.h"

#include "NumberText.h"

namespace
{
// Accepts only a plain whole number within [lowest, highest], and writes result only on success.
// For the block size, "512" passes, "512.5" fails as not whole and "0" fails the range of 1 to
// 8192.
juce::Result readInteger (const juce::String& option, const juce::String& text, int lowest, int highest, int& result)
{
    const auto parsed = NumberText::parse (text);

    // The floor check comes before the cast so that 2.5 is rejected rather than silently truncated
    // to 2.
    if (!parsed.isPlainNumber() || parsed.getNumber() != std::floor (parsed.getNumber()))
        return juce::Result::fail (option + " needs a whole number, got \"" + text + "\"");

    if (parsed.getNumber() < lowest || parsed.getNumber() > highest)
        return juce::Result::fail (option + " must be " + juce::String (lowest) + " to " + juce::String (highest) +
                                   ", got " + text);

    result = (int) parsed.getNumber();
    return juce::Result::ok();
}

// One read position, shared by the main loop and value(), so that an option's separate value is
// consumed and never collected as positional. It keeps a reference, so the argument list must
// outlive it.
class ArgumentCursor
{
public:
    explicit ArgumentCursor (const juce::StringArray& a) : arguments (a) {}

    bool atEnd() const { return index >= arguments.size(); }
    // Does not check bounds; callers test atEnd() first.
    juce::String next() { return arguments[index++]; }

    /** The value of an option: what followed "=", or else the next argument. */
    juce::Result value (const juce::String& option, const juce::String& attached, bool hasAttached,
                        juce::String& result)
    {
        // An attached value can be empty, as in "--preset=". The option's own check deals with
        // that.
        if (hasAttached)
        {
            result = attached;
            return juce::Result::ok();
        }

        if (atEnd())
            return juce::Result::fail (option + " needs a value");

        // The next argument is taken whatever it looks like, so "--param --quiet" reads "--quiet"
        // as the value.
        result = next();
        return juce::Result::ok();
    }

private:
    const juce::StringArray& arguments;
    int index = 0;
};
} // namespace

juce::Result CommandLineParser::parse (const juce::StringArray& arguments, const juce::File& workingDirectory,
                                       CommandLineOptions& result)
{
    using Mode = CommandLineOptions::Mode;
    // Starting from the defaults means no field from a previous use of result survives.
    result = {};
    juce::StringArray positional;
    ArgumentCursor cursor (arguments);
    auto optionsEnded = false;
    auto modeChosen = false;

    // Giving the same mode twice is allowed ("--help --help"), but two different modes fail
    // ("--help --version").
    auto chooseMode = [&] (Mode mode, const juce::String& option)
    {
        if (modeChosen && result.mode != mode)
            return juce::Result::fail (option + " cannot be combined with the other mode given");
        result.mode = mode;
        modeChosen = true;
        return juce::Result::ok();
    };

    while (!cursor.atEnd())
    {
        const auto argument = cursor.next();

        // Positional: everything after "--", anything not starting with '-', and a lone "-".
        if (optionsEnded || !argument.startsWithChar ('-') || argument == "-")
        {
            positional.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // "--name=value" carries its value; short options never do.
        const auto isLong = argument.startsWith ("--");
        // Only long options split at '='. "-b=512" stays whole and fails as an unknown option.
        const auto hasAttached = isLong && argument.containsChar ('=');
        const auto option = hasAttached ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;
        const auto attached = hasAttached ? argument.fromFirstOccurrenceOf ("=", false, false) : juce::String();
        juce::String value;
        auto outcome = juce::Result::ok();

        static const juce::StringArray flags{"-h",
                                             "--help",
                                             "--version",
                                             "--list-params",
                                             "--list-params-markdown",
                                             "--make-test-signal",
                                             "-c",
                                             "--compensate-latency",
                                             "-q",
                                             "--quiet"};

        // A flag given with a value, such as "--quiet=1", is rejected rather than having the value
        // ignored.
        if (hasAttached && flags.contains (option))
            return juce::Result::fail (option + " takes no value");

        if (option == "-h" || option == "--help")
            outcome = chooseMode (Mode::help, option);
        else if (option == "--version")
            outcome = chooseMode (Mode::version, option);
        else if (option == "--list-params")
            outcome = chooseMode (Mode::listParameters, option);
        else if (option == "--list-params-markdown")
            outcome = chooseMode (Mode::listParametersMarkdown, option);
        else if (option == "--make-test-signal")
            outcome = chooseMode (Mode::makeTestSignal, option);
        else if (option == "-c" || option == "--compensate-latency")
            result.compensateLatency = true;
        else if (option == "-q" || option == "--quiet")
            result.quiet = true;
        else if (option == "-p" || option == "--param" || option == "-t" || option == "--param-text")
        {
            outcome = cursor.value (option, attached, hasAttached, value);
            ParameterAssignment assignment;
            // -t and --param-text force the value to be read as display text even when it is a
            // plain number.
            if (outcome.wasOk())
                outcome = ParameterAssignment::parse (value, option == "-t" || option == "--param-text", assignment);
            if (outcome.wasOk())
                result.parameters.push_back (assignment);
            else
                outcome = juce::Result::fail (option + ": " + outcome.getErrorMessage());
        }
        else if (option == "--preset")
        {
            outcome = cursor.value (option, attached, hasAttached, value);
            // A default juce::File() stands for "no preset yet", so a second --preset is caught
            // here.
            if (outcome.wasOk() && result.preset != juce::File())
                outcome = juce::Result::fail ("--preset given more than once");
            else if (outcome.wasOk() && value.isEmpty())
                outcome = juce::Result::fail ("--preset needs a file name");
            else if (outcome.wasOk())
                result.preset = workingDirectory.getChildFile (value);
        }
        else if (option == "-b" || option == "--block-size")
        {
            outcome = cursor.value (option, attached, hasAttached, value);
            if (outcome.wasOk())
                outcome = readInteger (option, value, CommandLineOptions::minBlockSize,
                                       CommandLineOptions::maxBlockSize, result.blockSize);
        }
        else if (option == "--bits")
        {
            outcome = cursor.value (option, attached, hasAttached, value);
            // The range 16 to 32 lets 20 through, so the second check narrows it to 16, 24 or 32.
            if (outcome.wasOk())
                outcome = readInteger (option, value, 16, 32, result.bitsPerSample);
            if (outcome.wasOk() && result.bitsPerSample != 16 && result.bitsPerSample != 24 &&
                result.bitsPerSample != 32)
                outcome = juce::Result::fail ("--bits must be 16, 24 or 32, got " + value);
        }
        else
        {
            outcome = juce::Result::fail ("unknown option " + option);
        }

        if (outcome.failed())
            return outcome;
    }

    // Positional counts are checked only after every option has been read, so options and file
    // names may come in any order.
    switch (result.mode)
    {
    case Mode::help:
    case Mode::version:
    case Mode::listParameters:
    case Mode::listParametersMarkdown:
        if (!positional.isEmpty())
            return juce::Result::fail ("unexpected argument \"" + positional[0] + "\"");
        return juce::Result::ok();

    case Mode::makeTestSignal:
    {
        // A file name, and optionally a length; zero or more than two arguments fail.
        if (positional.isEmpty() || positional.size() > 2)
            return juce::Result::fail ("--make-test-signal needs a file name and optionally a length in seconds");

        result.output = workingDirectory.getChildFile (positional[0]);

        if (positional.size() == 2)
        {
            // Unlike readInteger, the length may be fractional, e.g. "2.5", as long as it lies
            // within 0.1 to 3600.
            const auto seconds = NumberText::parse (positional[1]);
            if (!seconds.isPlainNumber() || seconds.getNumber() < CommandLineOptions::minTestSignalSeconds ||
                seconds.getNumber() > CommandLineOptions::maxTestSignalSeconds)
                return juce::Result::fail ("the test signal length must be " +
                                           juce::String (CommandLineOptions::minTestSignalSeconds) + " to " +
                                           juce::String (CommandLineOptions::maxTestSignalSeconds) +
                                           " seconds, got \"" + positional[1] + "\"");
            result.testSignalSeconds = seconds.getNumber();
        }
        return juce::Result::ok();
    }

    case Mode::render:
        // With fewer than two arguments the message asks for both files; with more it names the
        // third argument.
        if (positional.size() != 2)
            return juce::Result::fail (positional.size() < 2 ? "expected an input and an output file"
                                                             : "unexpected argument \"" + positional[2] + "\"");

        result.input = workingDirectory.getChildFile (positional[0]);
        result.output = workingDirectory.getChildFile (positional[1]);
        return juce::Result::ok();
    }

    // Reached only if mode holds a value the switch does not list.
    return juce::Result::ok();
}

juce::String CommandLineParser::usage()
{
    return R"(Usage:
  dovrel-render [options] <input> <output>
  dovrel-render --make-test-signal <file> [seconds]
  dovrel-render --list-params
  dovrel-render --help | --version

Renders an audio file offline through the Dovrel VX engine, at the file's own
sample rate, in blocks as a host would. Input: WAV, AIFF, FLAC or Ogg Vorbis,
mono or stereo. The output format follows the output's extension (.wav, .aif,
.aiff, .flac, .ogg), with the input's channel count and sample rate. An existing
output file is replaced only once the render has succeeded.

Options:
  -p, --param ID=VALUE      Set a parameter; repeatable, later settings win.
                            A plain number (0.5, -1, 2, 1e-3) is a value in the
                            parameter's own range (see --list-params) and must
                            lie within it. Anything else is a display text, read
                            by the parameter's own text conversion and checked
                            against its displayed range: "in=+6 dB",
                            "oversampleMode=8x", "lowBandCutoff=120 Hz",
                            "noise=-inf", "bypassAll=on". Quote texts with blanks.
  -t, --param-text ID=TEXT  Set a parameter from its display text even when the
                            text is a plain number: "preType=3.0", "numBands=2".
      --preset FILE         Load a .ovpreset file first: every parameter it names
                            is set, every other one returns to its default, and
                            bypassAll is left alone. --param settings apply after it.
  -b, --block-size N        Samples per processing block, 1 to 8192 (default 512).
  -c, --compensate-latency  Drop the engine's reported latency from the start and
                            flush its tail with silence, so that the output has
                            the input's length and lines up with it. Without it
                            the output, of the same length, lags by the latency
                            and loses as much at its end.
      --bits N              Output bit depth: 16 or 24 (WAV, AIFF, FLAC; default
                            24) or 32 (WAV only, floating point, never clips).
                            Ogg Vorbis ignores it and is written at 192 kbps.
  -q, --quiet               Print no summary.
      --list-params         List every parameter with its range, default and
                            display texts.
      --list-params-markdown
                            The same as a Markdown table (the README's).
      --make-test-signal    Write a stereo 44.1 kHz test groove (drum hits, a
                            quieter tone and a little noise; 8 seconds unless
                            given, 0.1 to 3600) to <file>, to try the engine on.
  -h, --help                Show this help.
      --version             Show the version.

A summary (levels, latency, wall time, real-time factor) goes to stdout; a
progress bar goes to stderr for files over 30 seconds when it is a terminal.

Exit status: 0 on success, 1 when the render fails (bad file, value or
preset), 2 for a bad command line.
)";
}
