/*
 * Formats the post-render report as labelled lines with labels padded to 12 columns. The preset
 * line appears only when a preset name is set, each parameter text gets its own line, and the
 * real-time line appears only when both times are positive.
 */
#include "RenderSummary.h"

namespace
{
juce::String line (const juce::String& label, const juce::String& text)
{
    return label.paddedRight (' ', 12) + text + "\n";
}
} // namespace

juce::String RenderSummary::format() const
{
    // A zero sample rate gives 0 seconds instead of a division by zero.
    const auto audioSeconds = sampleRate > 0.0 ? (double) lengthInSamples / sampleRate : 0.0;
    const auto latency = report.latencySamples;
    juce::String text;

    // The sample rate is printed with no decimals, as in "48000 Hz", and "channel" is singular
    // only for one channel.
    text << line ("input", input.getFullPathName() + " (" + inputFormat + ")")
         << line ("output", output.getFullPathName() + " (" + outputFormat + ")")
         << line ("audio", juce::String (sampleRate, 0) + " Hz, " + juce::String (numChannels) +
                               (numChannels == 1 ? " channel, " : " channels, ") + juce::String (audioSeconds, 3) +
                               " s (" + juce::String (lengthInSamples) + " samples)");

    if (presetName.isNotEmpty())
        text << line ("preset", presetName);

    for (const auto& parameter : parameterTexts)
        text << line ("parameter", parameter);

    // Latency is also shown in milliseconds: 480 samples at 48000 Hz shows as 10.00 ms. On the
    // real-time line below, 2 s of work for 60 s of audio gives a factor of 0.0333 and a speed of
    // 30.0x.
    text << line ("block size", juce::String (blockSize) + " samples")
         << line ("latency", juce::String (latency) + " samples (" +
                                 juce::String (sampleRate > 0.0 ? 1000.0 * latency / sampleRate : 0.0, 2) + " ms), " +
                                 (latencyCompensated ? "compensated" : "not compensated"))
         << line ("peak in", LevelStats::formatDecibels (report.input.getPeak()))
         << line ("rms in", LevelStats::formatDecibels (report.input.getRms()))
         << line ("peak out", LevelStats::formatDecibels (report.output.getPeak()))
         << line ("rms out", LevelStats::formatDecibels (report.output.getRms()))
         << line ("wall time", juce::String (wallSeconds, 3) + " s");

    // Real-time factor: processing time over audio time; below 1 is faster than real time.
    if (audioSeconds > 0.0 && wallSeconds > 0.0)
        text << line ("real-time", "factor " + juce::String (wallSeconds / audioSeconds, 4) + " (" +
                                       juce::String (audioSeconds / wallSeconds, 1) + "x real-time speed)");

    return text;
}
