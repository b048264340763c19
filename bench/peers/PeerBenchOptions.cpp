/*
 * Parses the peer benchmark's arguments into a PeerBenchOptions, rejecting unknown options,
 * missing values and out-of-range numbers with a one-line reason, and supplies the usage text. An
 * option may be repeated, and the last value given wins.
 */
#include "PeerBenchOptions.h"

std::optional<PeerBenchOptions> PeerBenchOptions::parse (const juce::StringArray& arguments, juce::String& error)
{
    PeerBenchOptions options;
    // The default bundle is the build's own, a path fixed at compile time; --vst3 replaces it.
    options.vst3 = juce::File (DOVREL_VST3_BUNDLE);

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto takesValue = argument == "--seconds" || argument == "--rounds" || argument == "--vst3";

        // Checked before the value is read, so a trailing "--rounds" reports a missing value
        // instead of taking an empty one.
        if (takesValue && i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return std::nullopt;
        }

        if (argument == "--seconds")
        {
            // Text that is not a number reads as 0, which the range check then rejects.
            options.seconds = arguments[++i].getDoubleValue();
            if (options.seconds < 0.1 || options.seconds > 3600.0)
            {
                error = "--seconds takes a duration from 0.1 to 3600";
                return std::nullopt;
            }
        }
        else if (argument == "--rounds")
        {
            const auto& value = arguments[++i];
            options.rounds = value.getIntValue();
            // The digits-only test rejects values such as "3x" or "2.5", which getIntValue alone
            // would read as 3 and 2.
            if (!value.containsOnly ("0123456789") || options.rounds < 1 || options.rounds > 100)
            {
                error = "--rounds takes a whole number from 1 to 100";
                return std::nullopt;
            }
        }
        else if (argument == "--vst3")
        {
            // Relative paths are the caller's, as a shell user expects.
            options.vst3 = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]);
        }
        else if (argument == "--markdown")
        {
            options.markdownOnly = true;
        }
        else if (argument == "--help" || argument == "-h")
        {
            // Asking for help does not stop parsing: a later bad option still makes the whole
            // parse fail.
            options.helpOnly = true;
        }
        else
        {
            error = "unknown option " + argument.quoted();
            return std::nullopt;
        }
    }

    return options;
}

juce::String PeerBenchOptions::usage()
{
    return "Usage: dovrel_peer_bench [--seconds S] [--rounds N] [--vst3 PATH] [--markdown]\n"
           "\n"
           "Times Dovrel VX's VST3 in several modes and the multiband compressors of other\n"
           "Debian packages that are installed, on the same music-like stereo material.\n"
           "\n"
           "  --seconds S   length of the material (default 20)\n"
           "  --rounds N    interleaved timing rounds; each figure is the best of them (default 3)\n"
           "  --vst3 PATH   the Dovrel VX.vst3 bundle (default: this build's)\n"
           "  --markdown    print the table only\n";
}
