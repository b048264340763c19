/*
 * Runs a plug-in over the shared material in fixed-size blocks through one reused buffer, timing
 * each processBlock call with a steady clock. run sums those times and keeps the longest. warmUp
 * feeds the opening blocks and keeps no times, and it throws away the NaN and infinity check that
 * processBlockAt makes for each block.
 */
#include "ProcessTimer.h"

#include <chrono>
#include <cmath>

ProcessTimer::ProcessTimer (const juce::AudioBuffer<float>& source, int size) : material (source), blockSize (size) {}

BlockTimings ProcessTimer::run (juce::AudioPluginInstance& plugin)
{
    BlockTimings timings;
    // Starts from zero, not from the infinity defaults that keepBest relies on, because these
    // figures are a sum and a maximum.
    timings.processSeconds = 0.0;
    timings.worstBlockSeconds = 0.0;

    for (int start = 0; start < material.getNumSamples(); start += blockSize)
    {
        const auto seconds = processBlockAt (plugin, start, timings.finiteOutput);
        timings.processSeconds += seconds;
        timings.worstBlockSeconds = std::max (timings.worstBlockSeconds, seconds);
    }

    return timings;
}

void ProcessTimer::warmUp (juce::AudioPluginInstance& plugin, double seconds)
{
    // Capped at the material's length; for example, 2 s at 44.1 kHz is 88200 samples, or 173
    // blocks of 512.
    const auto end = std::min (material.getNumSamples(), (int) (seconds * plugin.getSampleRate()));
    bool finite = true;

    for (int start = 0; start < end; start += blockSize)
        processBlockAt (plugin, start, finite);
}

double ProcessTimer::processBlockAt (juce::AudioPluginInstance& plugin, int start, bool& finite)
{
    // A plug-in may have more channels than the material (a side chain, say): those get silence.
    const auto numChannels = std::max ({2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()});
    // The last block may be short: 882000 samples leave 336 after 1722 full blocks of 512.
    const auto numSamples = std::min (blockSize, material.getNumSamples() - start);
    // Asks the buffer to keep its allocation when it shrinks, so the short last block does not
    // reallocate.
    block.setSize (numChannels, numSamples, false, false, true);
    block.clear();

    for (int c = 0; c < material.getNumChannels() && c < numChannels; ++c)
        block.copyFrom (c, 0, material, c, start, numSamples);

    midi.clear();
    const auto before = std::chrono::steady_clock::now();
    plugin.processBlock (block, midi);
    const auto after = std::chrono::steady_clock::now();

    for (int c = 0; c < plugin.getTotalNumOutputChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
            finite = finite && std::isfinite (block.getSample (c, i));

    return std::chrono::duration<double> (after - before).count();
}
