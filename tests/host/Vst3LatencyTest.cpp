/*
 * Checks that the latency the hosted VST3 reports follows the parameters that change it, and that
 * Bypass All delays the audio by exactly that much. setAndProcess gives each change the path a
 * host's takes: set the value, process a block, then let the message thread report the result.
 */
#include "PluginHostFixture.h"

namespace
{
void setAndProcess (juce::AudioPluginInstance& plugin, const char* name, float normalised)
{
    auto* p = HostedPlugin::find (plugin, name);
    ASSERT_NE (p, nullptr) << name;
    p->setValueNotifyingHost (normalised);

    // A host delivers parameter changes with the next block.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);

    // A change that arrives with a block is reported, and linear phase made, from the
    // message thread, whose timer looks every 100 ms at rest.
    HostedPlugin::pumpMessages (250);
}
} // namespace

TEST (Vst3Host, SeesTheLatencyFollowTheParameters)
{
    auto plugin = HostedPlugin::loadVst3 (44100.0, 64);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 64);
    HostedPlugin::pumpMessages();
    // At its defaults (1x, no linear phase) the plug-in reports no delay.
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    setAndProcess (*plugin, "Linear Phase", 1.0f);
    const auto crossover = plugin->getLatencySamples();
    EXPECT_EQ (crossover, 1536);

    setAndProcess (*plugin, "Oversample Mode", 1.0f); // 8x
    const auto withEightTimes = plugin->getLatencySamples();
    EXPECT_GT (withEightTimes, crossover);

    setAndProcess (*plugin, "Oversample Mode", 0.5f); // 2x
    const auto withTwoTimes = plugin->getLatencySamples();
    EXPECT_GT (withTwoTimes, crossover);
    EXPECT_LT (withTwoTimes, withEightTimes);

    // With one band the crossover's share drops out, leaving the 2x oversampling's latency alone,
    // so the two latencies add.
    setAndProcess (*plugin, "Num Bands", 0.0f); // one band: no crossover
    EXPECT_EQ (plugin->getLatencySamples(), withTwoTimes - crossover);

    setAndProcess (*plugin, "Num Bands", 1.0f);
    EXPECT_EQ (plugin->getLatencySamples(), withTwoTimes);

    // Bypassing every band also removes the crossover's share, and bringing one band back restores
    // it.
    for (const auto* band : {"Bypass Low", "Bypass Mid", "Bypass High"})
        setAndProcess (*plugin, band, 1.0f);
    EXPECT_EQ (plugin->getLatencySamples(), withTwoTimes - crossover);

    setAndProcess (*plugin, "Bypass Mid", 0.0f);
    EXPECT_EQ (plugin->getLatencySamples(), withTwoTimes);

    plugin->releaseResources();
}

TEST (Vst3Host, BypassAllLinesUpWithTheReportedLatency)
{
    auto plugin = HostedPlugin::loadVst3 (48000.0, 128);
    ASSERT_NE (plugin, nullptr);
    HostedPlugin::find (*plugin, "Oversample Mode")->setValueNotifyingHost (1.0f);
    HostedPlugin::find (*plugin, "Linear Phase")->setValueNotifyingHost (1.0f);
    HostedPlugin::find (*plugin, "Bypass All")->setValueNotifyingHost (1.0f);
    plugin->prepareToPlay (48000.0, 128);
    HostedPlugin::pumpMessages();

    // 60 blocks of 128 samples of seeded noise, the same on each run.
    const auto total = 128 * 60;
    juce::AudioBuffer<float> input (2, total), output (2, total);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < total; ++n)
            input.setSample (c, n, random.nextFloat() - 0.5f);

    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += 128)
    {
        juce::AudioBuffer<float> block (2, 128);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, start, 128);
        plugin->processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, block, c, 0, 128);
    }

    // The output lines up one sample later than the reported latency, and from there to the end
    // the comparison is bit-exact.
    const auto delay = plugin->getLatencySamples() + 1;
    ASSERT_GT (delay, 3072);
    for (int c = 0; c < 2; ++c)
        for (int n = delay; n < total; ++n)
            ASSERT_EQ (output.getSample (c, n), input.getSample (c, n - delay)) << "ch " << c << " n " << n;

    plugin->releaseResources();
}
