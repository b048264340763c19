#include "PluginHostFixture.h"

#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstaudioprocessor.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// What a living DAW session does to the plug-in from outside: the host's own bypass,
// transport stops and starts.

namespace
{
struct Mode
{
    float oversampleMode; // normalised: 0 = 1x, 0.5 = 2x, 1 = 8x
    float linearPhase;
};

const Mode everyMode[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}};

std::string describe (const Mode& mode)
{
    return "oversample " + std::to_string (mode.oversampleMode) + ", linear phase " + std::to_string (mode.linearPhase);
}

/** A test name for a mode: Iir1x ... LinearPhase8x. */
std::string modeName (const Mode& mode)
{
    return std::string (mode.linearPhase > 0.5f ? "LinearPhase" : "Iir") + (mode.oversampleMode < 0.25f   ? "1x"
                                                                            : mode.oversampleMode < 0.75f ? "2x"
                                                                                                          : "8x");
}

std::unique_ptr<juce::AudioPluginInstance> loadIn (const Mode& mode, int blockSize)
{
    auto plugin = HostedPlugin::loadVst3 (44100.0, blockSize);
    if (plugin == nullptr)
        return plugin;
    HostedPlugin::find (*plugin, "Oversample Mode")->setValueNotifyingHost (mode.oversampleMode);
    HostedPlugin::find (*plugin, "Linear Phase")->setValueNotifyingHost (mode.linearPhase);
    plugin->prepareToPlay (44100.0, blockSize);
    HostedPlugin::pumpMessages();
    return plugin;
}

/** Runs the input through in blocks, calling beforeBlock (start) ahead of each. */
juce::AudioBuffer<float> runThrough (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                     int blockSize, std::function<void (int)> beforeBlock = {})
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        if (beforeBlock)
            beforeBlock (start);
        const auto size = std::min (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> block (input.getNumChannels(), size);
        for (int c = 0; c < input.getNumChannels(); ++c)
            block.copyFrom (c, 0, input, c, start, size);
        plugin.processBlock (block, midi);
        for (int c = 0; c < input.getNumChannels(); ++c)
            output.copyFrom (c, start, block, c, 0, size);
    }
    return output;
}

juce::AudioBuffer<float> noise (int samples, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, samples);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (c, n, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

/** The hosted VST3's component, through JUCE's extensions visitor (what hosts use). */
Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    float largest = 0.0f;
    for (int n = std::max (1, from); n < to; ++n)
        largest = std::max (largest, std::abs (buffer.getSample (channel, n) - buffer.getSample (channel, n - 1)));
    return largest;
}

// Each mode a test of its own, so that one that fails does not hide the others.
class Vst3Session : public ::testing::TestWithParam<Mode>
{
};
} // namespace

// A DAW's bypass button: the track keeps its place in time, in every mode.
TEST_P (Vst3Session, HostBypassDelaysByExactlyTheReportedLatency)
{
    const auto& mode = GetParam();
    SCOPED_TRACE (describe (mode));
    auto plugin = loadIn (mode, 512);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    const auto latency = plugin->getLatencySamples();
    const auto input = noise (latency + 44100, 0.5f);
    const auto output = runThrough (*plugin, input, 512);

    int compared = 0;
    for (int c = 0; c < 2; ++c)
        for (int n = latency; n < input.getNumSamples(); ++n, ++compared)
            ASSERT_EQ (output.getSample (c, n), input.getSample (c, n - latency)) << "channel " << c << ", " << n;
    EXPECT_EQ (compared, 2 * 44100);
    plugin->releaseResources();
}

// Switching the host's bypass on and off crossfades: the output never steps further
// than the processed or the bypassed sine itself moves from one sample to the next.
TEST_P (Vst3Session, HostBypassSwitchesWithoutAClick)
{
    const auto& mode = GetParam();
    SCOPED_TRACE (describe (mode));
    auto plugin = loadIn (mode, 256);
    ASSERT_NE (plugin, nullptr);
    // No dynamics and +6 dB out: the processed sine is twice the bypassed one, so
    // that a switch without a crossfade would step by up to the sine's amplitude.
    HostedPlugin::find (*plugin, "Depth")->setValueNotifyingHost (0.0f);
    HostedPlugin::find (*plugin, "Out")->setValueNotifyingHost (0.5f + 0.5f * 6.0f / 32.0f);
    auto* bypass = plugin->getBypassParameter();

    const auto length = 44100 * 2;
    juce::AudioBuffer<float> sine (2, length);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
            sine.setSample (c, n, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * n / 44100.0));

    // On at 0.5 s, off at 1 s, on at 1.5 s; each state lasts long enough to settle.
    const auto output = runThrough (*plugin, sine, 256,
                                    [bypass] (int start)
                                    {
                                        const auto seconds = (double) start / 44100.0;
                                        bypass->setValueNotifyingHost (
                                            (seconds >= 0.5 && seconds < 1.0) || seconds >= 1.5 ? 1.0f : 0.0f);
                                    });

    const auto processed = largestStep (output, 0, 11025, 22050);
    const auto bypassed = largestStep (output, 0, 33075, 44100);
    EXPECT_NEAR (processed, 2.0f * bypassed, 0.01f * bypassed);
    // A switch without a crossfade steps by up to a quarter (ten times the sine's own
    // step); the fade adds only a sliver where the crossovers shift the phase.
    EXPECT_LE (largestStep (output, 0, 11025, length), processed * 1.05f);
    plugin->releaseResources();
}

// The host's bypass held on while linear phase, oversampling and the bands' bypass
// change the latency under it, one at a time and together: the bypassed output moves
// to the new delay without a click (no step larger than the sine's own) and then lines
// up exactly with the latency the host was told. Set DOVREL_PRINT_BYPASS_STEPS to see
// the largest step against the sine's.
TEST (Vst3Session, HostBypassFollowsALatencyChangeWithoutAClick)
{
    constexpr int block = 256, blocksPerStep = 40;
    auto plugin = loadIn (everyMode[0], block);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    struct Switch
    {
        const char* name;
        float value;
    };
    const std::vector<std::vector<Switch>> steps{
        {},
        {{"Linear Phase", 1.0f}},
        {{"Oversample Mode", 1.0f}},
        {{"Bypass Low", 1.0f}, {"Bypass Mid", 1.0f}, {"Bypass High", 1.0f}},
        {{"Bypass Mid", 0.0f}},
        {{"Oversample Mode", 0.5f}, {"Linear Phase", 0.0f}},
        {{"Linear Phase", 1.0f}, {"Oversample Mode", 0.0f}},
        {{"Bypass Low", 0.0f}, {"Bypass High", 0.0f}, {"Oversample Mode", 1.0f}},
        {{"Linear Phase", 0.0f}, {"Oversample Mode", 0.0f}},
    };

    const auto stepLength = block * blocksPerStep;
    const auto length = stepLength * (int) steps.size();
    juce::AudioBuffer<float> sine (2, length), output (2, length);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
            sine.setSample (c, n, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * n / 44100.0));

    juce::MidiBuffer midi;
    for (size_t s = 0; s < steps.size(); ++s)
    {
        for (const auto& change : steps[s])
        {
            auto* parameter = HostedPlugin::find (*plugin, change.name);
            ASSERT_NE (parameter, nullptr) << change.name;
            parameter->setValueNotifyingHost (change.value);
        }

        // The message thread runs beside the audio as in a DAW: linear phase chosen
        // through the host is made there, a few blocks into the step.
        const auto stepStart = stepLength * (int) s;
        for (int start = stepStart; start < stepStart + stepLength; start += block)
        {
            if (start < stepStart + stepLength / 4)
                HostedPlugin::pumpMessages (5);
            juce::AudioBuffer<float> piece (2, block);
            for (int c = 0; c < 2; ++c)
                piece.copyFrom (c, 0, sine, c, start, block);
            plugin->processBlock (piece, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, piece, c, 0, block);
        }

        // The second half of the step, long after the move: the input at the latency
        // the host now knows.
        HostedPlugin::pumpMessages();
        const auto latency = plugin->getLatencySamples();
        for (int c = 0; c < 2; ++c)
            for (int n = std::max (stepStart + stepLength / 2, latency); n < stepStart + stepLength; ++n)
                ASSERT_EQ (output.getSample (c, n), sine.getSample (c, n - latency))
                    << "step " << s << ", channel " << c << ", sample " << n << ", latency " << latency;
    }

    const auto ownStep = largestStep (sine, 0, 1, length);
    for (int c = 0; c < 2; ++c)
    {
        const auto step = largestStep (output, c, 1, length);
        if (c == 0 && std::getenv ("DOVREL_PRINT_BYPASS_STEPS") != nullptr)
            std::printf ("largest step %.6f, the sine's own %.6f: %.4f times\n", step, ownStep, step / ownStep);
        EXPECT_LE (step, ownStep) << "channel " << c;
    }
    plugin->releaseResources();
}

// A transport stop and start: the VST3 host calls setProcessing (false) and then
// setProcessing (true). Nothing from before the stop may come out afterwards.
TEST_P (Vst3Session, AStopAndStartLeavesOnlySilence)
{
    const auto& mode = GetParam();
    SCOPED_TRACE (describe (mode));
    auto plugin = loadIn (mode, 512);
    ASSERT_NE (plugin, nullptr);
    runThrough (*plugin, noise (44100, 0.9f), 512);

    auto* component = vst3ComponentOf (*plugin);
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, (void**) &processor),
               Steinberg::kResultOk);
    EXPECT_EQ (processor->setProcessing (false), Steinberg::kResultOk);
    EXPECT_EQ (processor->setProcessing (true), Steinberg::kResultOk);
    processor->release();

    juce::AudioBuffer<float> silence (2, 44100);
    silence.clear();
    const auto output = runThrough (*plugin, silence, 512);
    EXPECT_EQ (output.getMagnitude (0, 0, 44100), 0.0f);
    EXPECT_EQ (output.getMagnitude (1, 0, 44100), 0.0f);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (EveryMode, Vst3Session, ::testing::ValuesIn (everyMode),
                          [] (const auto& info) { return modeName (info.param); });
