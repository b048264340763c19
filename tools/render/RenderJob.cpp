/*
 * Runs one render. It opens the input, refuses to write onto the input, resolves and checks the
 * output, and picks the output format. Next it builds a fresh engine and applies the preset, then
 * the command-line parameters. Only after all that does it open the output writer. A failure
 * before commit returns without replacing the target, because SafeAudioFileWriter writes to a
 * temporary file that its destructor deletes. The summary is filled in only after a successful
 * render.
 */
#include "RenderJob.h"

#include "FileIdentity.h"
#include "InputAudioFile.h"
#include "OutputFormat.h"
#include "ParameterSetter.h"
#include "PresetFile.h"
#include "SafeAudioFileWriter.h"

#include "plugin/PluginProcessor.h"

using namespace Dovrel;

RenderJob::RenderJob (const CommandLineOptions& o) : options (o) {}

juce::Result RenderJob::run (RenderSummary& summary, juce::StringArray& warnings,
                             const std::function<void (double)>& onProgress)
{
    const auto startTime = juce::Time::getMillisecondCounterHiRes();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    InputAudioFile input;
    if (const auto opened = InputAudioFile::open (formats, options.input, input); opened.failed())
        return opened;

    if (FileIdentity::isSameFile (options.input, options.output))
        return juce::Result::fail ("the output \"" + options.output.getFullPathName() +
                                   "\" is the input file; choose another output");

    // Writing through a symlink keeps the link and replaces the file it points to.
    const auto target = FileIdentity::resolve (options.output);
    // An empty File from resolve is taken to mean that the output folder is missing.
    if (target == juce::File())
        return juce::Result::fail ("cannot write \"" + options.output.getFullPathName() + "\": folder \"" +
                                   options.output.getParentDirectory().getFullPathName() + "\" does not exist");

    OutputFormat outputFormat;
    if (const auto chosen = OutputFormat::choose (formats, target, options.bitsPerSample, outputFormat);
        chosen.failed())
        return chosen;

    DovrelAudioProcessor engine;

    if (options.preset != juce::File())
    {
        PresetFile preset;
        if (const auto loaded = PresetFile::load (options.preset, preset); loaded.failed())
            return loaded;

        // Preset warnings are collected, and the render goes on.
        preset.applyTo (engine.apvts, warnings);
        summary.presetName = preset.getName();
    }

    const ParameterSetter setter (engine.apvts);
    // Command-line settings come after the preset, so they override it. The first one that fails
    // stops the job.
    for (const auto& assignment : options.parameters)
        if (const auto applied = setter.apply (assignment); applied.failed())
            return applied;

    // Describing after all assignments reads the final values. An ID given twice therefore yields
    // two identical lines, and addIfNotAlreadyThere keeps one.
    for (const auto& assignment : options.parameters)
        summary.parameterTexts.addIfNotAlreadyThere (assignment.parameterID + " = " +
                                                     setter.describe (assignment.parameterID));

    SafeAudioFileWriter writer (target);
    if (const auto opened = writer.open (outputFormat, input.getSampleRate(), input.getNumChannels()); opened.failed())
        return opened;

    // onStart is optional. It gets the input length in seconds: 2,880,000 samples at 48000 Hz is
    // 60 s.
    if (onStart)
        onStart ((double) input.getLengthInSamples() / input.getSampleRate());

    OfflineRenderer renderer (engine, {options.blockSize, options.compensateLatency});
    OfflineRenderer::Report report;

    if (const auto rendered = renderer.render (input.getReader(), writer, report, onProgress); rendered.failed())
        return rendered;

    if (const auto committed = writer.commit(); committed.failed())
        return committed;

    // A latency that differs between the start and the end of the render only produces a warning.
    if (report.latencySamplesAtEnd != report.latencySamples)
        warnings.add ("the engine's latency changed from " + juce::String (report.latencySamples) + " to " +
                      juce::String (report.latencySamplesAtEnd) + " samples during the render; " +
                      (options.compensateLatency ? "compensation used the first" : "the output may shift"));

    // Integer formats cannot hold samples above full scale, so a peak over 1.0 means samples were
    // clipped. Floating-point formats keep those samples and get no warning.
    if (!outputFormat.isFloatingPoint() && report.output.getPeak() > 1.0f)
        warnings.add ("the output peaks at " + LevelStats::formatDecibels (report.output.getPeak()) +
                      " and was clipped in the file; write a 32-bit WAV (--bits 32) or lower \"out\"");

    summary.input = options.input;
    summary.output = options.output;
    summary.inputFormat = input.getFormatName();
    summary.outputFormat = outputFormat.describe();
    summary.sampleRate = input.getSampleRate();
    summary.numChannels = input.getNumChannels();
    summary.lengthInSamples = input.getLengthInSamples();
    summary.blockSize = options.blockSize;
    summary.latencyCompensated = options.compensateLatency;
    summary.report = report;
    // The wall time spans the whole job, from opening the input, not just the processing.
    summary.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    return juce::Result::ok();
}
