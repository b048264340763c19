/*
 * Loads the built VST3 through the fixture and checks what a host sees of it: its description, its
 * parameter list in order, the default texts, and the channel layouts it accepts. It also checks
 * that a transparent chain only delays the audio, and that saved state restores into a second
 * instance. Each test loads its own instance, so none depends on another's parameter changes.
 */
#include "PluginHostFixture.h"

namespace
{
// The plug-in's parameters in the order it publishes them, 39 in all. The check compares by
// position, so a parameter that is added or moved must change this list in the same place.
const char* const parameterNames[] = {
    "Threshold Bottom Low",
    "Threshold Top Low",
    "Threshold Bottom Mid",
    "Threshold Top Mid",
    "Threshold Bottom High",
    "Threshold Top High",
    "Expansion Low",
    "Expansion Mid",
    "Expansion High",
    "Solo Low",
    "Solo Mid",
    "Solo High",
    "Bypass Low",
    "Bypass Mid",
    "Bypass High",
    "Pre Distortion Amount",
    "Post Distortion Amount",
    "Pre Distortion Drive",
    "Post Distortion Drive",
    "Pre Distortion Type",
    "Post Distortion Type",
    "Pre Distortion Gain",
    "Post Distortion Gain",
    "In",
    "Speed",
    "Depth",
    "Out",
    "Mix",
    "Gain Low",
    "Gain Mid",
    "Gain High",
    "Crossover Low",
    "Crossover High",
    "Oversample Mode",
    "Num Bands",
    "Softer Multiband Slope",
    "Linear Phase",
    "Noise",
    "Bypass All",
};

// Builds one input and one output bus; the result is true only when the plug-in accepts the pair.
bool setLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return plugin.setBusesLayout (layout);
}

// offset carries the sine on across blocks: a block made with offset k × 256 holds the same
// samples as the long buffer from k × 256 on. Each channel's frequency scales with c + 1, so the
// channels differ.
juce::AudioBuffer<float> testSignal (int channels, int samples, int offset)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (c, n, 0.5f * std::sin (0.01f * (float) (n + offset) * (float) (c + 1)));
    return buffer;
}
} // namespace

TEST (Vst3Host, DescribesThePlugIn)
{
    const auto description = HostedPlugin::describeVst3();
    EXPECT_EQ (description.name, "Dovrel VX");
    EXPECT_EQ (description.manufacturerName, "Orvane");
    EXPECT_EQ (description.version, DOVREL_EXPECTED_VERSION);
    EXPECT_EQ (description.category, "Fx|Dynamics");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (Vst3Host, PublishesEveryParameterInOrderThenTheHostBypass)
{
    auto plugin = HostedPlugin::loadVst3();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();

    // JUCE's VST3 wrapper adds its own host-bypass parameter after the plug-in's own.
    ASSERT_EQ (params.size(), (int) std::size (parameterNames) + 1);
    // getName (100) allows names of up to 100 characters, so none is shortened before the compare.
    for (int i = 0; i < (int) std::size (parameterNames); ++i)
        EXPECT_EQ (params[i]->getName (100), parameterNames[i]) << i;

    // The host bypass is the one extra parameter, placed last.
    EXPECT_EQ (plugin->getBypassParameter(), params.getLast());
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

TEST (Vst3Host, ShowsTheDefaultsAsText)
{
    auto plugin = HostedPlugin::loadVst3();
    ASSERT_NE (plugin, nullptr);
    const std::pair<const char*, const char*> texts[] = {
        {"Threshold Top Low", "-33.8 dB"},
        {"In", "+0.0 dB"},
        {"Noise", "-inf"},
        {"Speed", "100%"},
        {"Crossover Low", "88 Hz"},
        {"Crossover High", "2.5 kHz"},
        {"Oversample Mode", "1x"},
        {"Pre Distortion Type", "0.0"},
    };

    // Each text is what the parameter shows at its default, and a name that is not found stops the
    // test.
    for (const auto& [name, text] : texts)
    {
        auto* p = HostedPlugin::find (*plugin, name);
        ASSERT_NE (p, nullptr) << name;
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (text)) << name;
    }
}

TEST (Vst3Host, AcceptsEqualMonoOrStereoLayoutsOnly)
{
    auto plugin = HostedPlugin::loadVst3();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;

    EXPECT_TRUE (setLayout (*plugin, Set::mono(), Set::mono()));
    EXPECT_TRUE (setLayout (*plugin, Set::stereo(), Set::stereo()));
    EXPECT_FALSE (setLayout (*plugin, Set::mono(), Set::stereo()));
    // The rejected call leaves the stereo pair set before it in place, hence two outputs.
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (Vst3Host, PassesAudioUnchangedButForTheLatencyWhenTheChainIsTransparent)
{
    auto plugin = HostedPlugin::loadVst3();
    ASSERT_NE (plugin, nullptr);

    // Mix 0 turns every stage off; linear-phase bands then sum to the input delayed by the reported latency.
    HostedPlugin::find (*plugin, "Mix")->setValueNotifyingHost (0.0f);
    HostedPlugin::find (*plugin, "Linear Phase")->setValueNotifyingHost (1.0f);
    HostedPlugin::find (*plugin, "In")->setValueNotifyingHost (1.0f);
    // The values are set before prepareToPlay, and pumping messages lets the latency they cause be
    // reported.
    plugin->prepareToPlay (44100.0, 256);
    HostedPlugin::pumpMessages();

    const auto latency = plugin->getLatencySamples();
    EXPECT_EQ (latency, 1536);
    const auto input = testSignal (2, 256 * 20, 0);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        auto buffer = testSignal (2, 256, block * 256);
        plugin->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
            {
                // Output sample n of block k is input sample k × 256 + n − latency. For the first
                // 1536 samples, six blocks of 256, that index is negative, so the output there
                // must be silent.
                const auto index = block * 256 + n - latency;
                ASSERT_NEAR (buffer.getSample (c, n), index >= 0 ? input.getSample (c, index) : 0.0f, 1.0e-5f)
                    << "block " << block << " ch " << c << " n " << n;
            }
    }

    plugin->releaseResources();
}

TEST (Vst3Host, StateSavedByOneInstanceRestoresInAFreshOne)
{
    auto first = HostedPlugin::loadVst3();
    ASSERT_NE (first, nullptr);
    const std::pair<const char*, float> changes[] = {
        {"Threshold Top Low", 0.25f}, {"Mix", 0.4f},      {"Oversample Mode", 1.0f},
        {"Num Bands", 0.5f},          {"Solo Mid", 1.0f}, {"Crossover High", 0.8f},
    };
    for (const auto& [name, value] : changes)
        HostedPlugin::find (*first, name)->setValueNotifyingHost (value);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    auto second = HostedPlugin::loadVst3();
    ASSERT_NE (second, nullptr);
    // The second instance starts at its defaults, so matching values show that the state carried
    // the changes.
    second->setStateInformation (state.getData(), (int) state.getSize());

    const auto& a = first->getParameters();
    const auto& b = second->getParameters();
    ASSERT_EQ (a.size(), b.size());
    // The last parameter, the host bypass the wrapper adds, is left out of the compare.
    for (int i = 0; i < a.size() - 1; ++i)
        EXPECT_NEAR (b[i]->getValue(), a[i]->getValue(), 1.0e-6f) << a[i]->getName (100);

    // Compares against the values that were set, which ties the check to the changes themselves
    // and not only to agreement between the two instances.
    for (const auto& [name, value] : changes)
        EXPECT_NEAR (HostedPlugin::find (*second, name)->getValue(), value, 1.0e-6f) << name;
}
