/*
 * Fuzzes the render tool's command line, with the input bytes split at zero bytes into arguments.
 * When the parser accepts them, the options are checked against their limits, and each parameter
 * assignment is applied to a shared processor whose parameters must stay in range. The modes that
 * only print are then run through RenderTool with captured streams. Whether or not the whole line
 * parses, every argument is also tried on its own as a single setting, once as a plain value and
 * once as display text.
 */
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzTarget.h"
#include "FuzzText.h"

#include "CommandLineParser.h"
#include "ParameterSetter.h"
#include "RenderTool.h"

#include "plugin/PluginProcessor.h"

#include <sstream>

using namespace Dovrel;

// dovrel-render's command line, split at zero bytes as argv is: the parser either
// refuses it or yields options within their limits, and every parameter setting it
// accepts, with --param or --param-text, leaves the parameter in its range.
DOVREL_FUZZ_TARGET (fuzzRenderArguments)
{
    auto& environment = FuzzEnvironment::get();
    // Static, so it is built once and keeps the parameter values left by earlier inputs; each
    // input therefore starts from whatever state the previous ones reached.
    static DovrelAudioProcessor engine;
    const ParameterSetter setter (engine.apvts);
    const auto workingDirectory = environment.getScratchFolder();

    const auto arguments = FuzzText::splitAtZeros (data, size, 64);
    // Used only in failure messages, with every argument quoted so empty or spaced arguments stay
    // visible.
    const auto commandLine = "the command line \"" + arguments.joinIntoString ("\" \"") + "\"";

    CommandLineOptions options;

    if (CommandLineParser::parse (arguments, workingDirectory, options).wasOk())
    {
        using Mode = CommandLineOptions::Mode;

        FuzzCheck::require (options.blockSize >= CommandLineOptions::minBlockSize &&
                                options.blockSize <= CommandLineOptions::maxBlockSize,
                            commandLine + " gave the block size " + juce::String (options.blockSize));
        // Zero is accepted alongside the three sample depths.
        FuzzCheck::require (options.bitsPerSample == 0 || options.bitsPerSample == 16 || options.bitsPerSample == 24 ||
                                options.bitsPerSample == 32,
                            commandLine + " gave " + juce::String (options.bitsPerSample) + " bits");
        FuzzCheck::require (options.testSignalSeconds >= CommandLineOptions::minTestSignalSeconds &&
                                options.testSignalSeconds <= CommandLineOptions::maxTestSignalSeconds,
                            commandLine + " gave a test signal of " + juce::String (options.testSignalSeconds) + " s");

        for (const auto& assignment : options.parameters)
        {
            setter.apply (assignment);
            // Checked after every assignment rather than once at the end, so an out-of-range value
            // that a later assignment overwrites is still caught.
            FuzzCheck::requireParametersInRange (engine, commandLine);
        }

        // The modes that only print; rendering and writing test signals touch files.
        if (options.mode != Mode::render && options.mode != Mode::makeTestSignal)
        {
            std::ostringstream out, err;
            // The arguments the parser accepted must also run; the tool's output goes into string
            // streams that are thrown away.
            FuzzCheck::require (RenderTool (out, err).run (arguments, workingDirectory) == RenderTool::success,
                                commandLine + " was accepted by the parser but failed to run");
        }
    }

    // Runs even when the full command line was refused, so each argument is exercised as a setting
    // regardless of its neighbours.
    for (const auto& argument : arguments)
    {
        for (const auto asDisplayText : {false, true})
        {
            ParameterAssignment assignment;

            if (ParameterAssignment::parse (argument, asDisplayText, assignment).wasOk())
            {
                setter.apply (assignment);
                FuzzCheck::requireParametersInRange (engine, "the setting \"" + argument + "\"");
            }
        }
    }

    return 0;
}
