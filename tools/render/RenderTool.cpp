/*
 * Parses the arguments, runs the chosen mode, and maps every outcome to an exit status, writing
 * results to out and errors and warnings to err. A parse failure exits with usageError and a hint
 * to see --help; other failures exit with failure. render connects a RenderJob to an optional
 * ProgressBar, then prints the warnings followed by the error or the summary. makeTestSignal
 * writes a generated signal through SafeAudioFileWriter in the same checked steps.
 */
#include "RenderTool.h"

#include "CommandLineParser.h"
#include "FileIdentity.h"
#include "OutputFormat.h"
#include "ParameterListing.h"
#include "ProgressBar.h"
#include "RenderJob.h"
#include "SafeAudioFileWriter.h"
#include "TestSignalGenerator.h"

#include "plugin/PluginProcessor.h"

using namespace Dovrel;

namespace
{
// Error and warning messages are one line each, whatever a framework message holds.
juce::String oneLine (const juce::String& text)
{
    // Each CR or LF becomes one space, so "a\r\nb" becomes "a  b" before the ends are trimmed.
    return text.replaceCharacters ("\r\n", "  ").trim();
}
} // namespace

RenderTool::RenderTool (std::ostream& o, std::ostream& e) : out (o), err (e) {}

int RenderTool::fail (const juce::String& message, int status)
{
    // Only usage errors get the hint.
    err << "dovrel-render: error: " << oneLine (message) << (status == usageError ? " (see --help)" : "") << std::endl;
    return status;
}

void RenderTool::warn (const juce::String& message)
{
    err << "dovrel-render: warning: " << oneLine (message) << std::endl;
}

int RenderTool::run (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    CommandLineOptions options;

    // A parse failure is a usage error with status 2, and no mode runs.
    if (const auto parsed = CommandLineParser::parse (arguments, workingDirectory, options); parsed.failed())
        return fail (parsed.getErrorMessage(), usageError);

    switch (options.mode)
    {
    case CommandLineOptions::Mode::help:
        out << CommandLineParser::usage();
        return success;
    case CommandLineOptions::Mode::version:
        out << "dovrel-render " << DOVREL_VERSION_STRING << std::endl;
        return success;
    case CommandLineOptions::Mode::listParameters:
        return listParameters();
    case CommandLineOptions::Mode::listParametersMarkdown:
    {
        // A fresh engine is built only to read its parameters.
        DovrelAudioProcessor engine;
        out << ParameterListing::markdown (engine);
        return success;
    }
    case CommandLineOptions::Mode::makeTestSignal:
        return makeTestSignal (options);
    case CommandLineOptions::Mode::render:
        return render (options);
    }

    // Reached only for a mode value outside the listed cases.
    return failure;
}

int RenderTool::listParameters()
{
    DovrelAudioProcessor engine;
    out << ParameterListing::describe (engine);
    return success;
}

int RenderTool::render (const CommandLineOptions& options)
{
    RenderJob job (options);
    RenderSummary summary;
    juce::StringArray warnings;
    std::unique_ptr<ProgressBar> progress;

    // The bar is made only once the job reports the input length. It draws only for inputs of at
    // least progressBarSeconds when stderr is a terminal; otherwise it exists but stays silent.
    job.onStart = [&] (double seconds) {
        progress =
            std::make_unique<ProgressBar> (err, seconds >= progressBarSeconds && ProgressBar::stderrIsTerminal());
    };

    const auto result = job.run (summary, warnings,
                                 [&] (double fraction)
                                 {
                                     // The bar stays null until onStart runs, as when the job
                                     // fails before rendering.
                                     if (progress != nullptr)
                                         progress->update (fraction);
                                 });
    // Destroying the bar clears its line, so the warnings and error below start on a clean line of
    // err.
    progress.reset();

    // Warnings are printed even when the job failed, ahead of the error.
    for (const auto& warning : warnings)
        warn (warning);

    if (result.failed())
        return fail (result.getErrorMessage(), failure);

    // quiet suppresses only the summary; warnings and errors still print.
    if (!options.quiet)
        out << summary.format() << std::flush;

    return success;
}

int RenderTool::makeTestSignal (const CommandLineOptions& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto target = FileIdentity::resolve (options.output);
    if (target == juce::File())
        return fail ("cannot write \"" + options.output.getFullPathName() + "\": its folder does not exist", failure);

    OutputFormat format;
    if (const auto chosen = OutputFormat::choose (formats, target, options.bitsPerSample, format); chosen.failed())
        return fail (chosen.getErrorMessage(), failure);

    const auto signal = TestSignalGenerator::generate (options.testSignalSeconds);
    SafeAudioFileWriter writer (target);

    auto result = writer.open (format, TestSignalGenerator::defaultSampleRate, signal.getNumChannels());
    // Each step runs only if the one before succeeded. A failed write becomes an error and skips
    // commit, so the target is not replaced.
    if (result.wasOk() && !writer.write (signal, 0, signal.getNumSamples()))
        result = juce::Result::fail ("writing \"" + options.output.getFullPathName() + "\" failed (disk full?)");
    if (result.wasOk())
        result = writer.commit();

    if (result.failed())
        return fail (result.getErrorMessage(), failure);

    if (!options.quiet)
        out << "wrote " << options.output.getFullPathName() << ": " << options.testSignalSeconds << " s, "
            << TestSignalGenerator::defaultSampleRate << " Hz, stereo, " << format.describe() << std::endl;

    return success;
}
