#include "PluginHostFixture.h"

#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstaudioprocessor.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstparameterchanges.h>

#include <cmath>
#include <string>
#include <vector>

// VST3 hosts send blocks of no samples to hand parameter changes over between blocks
// of audio (a "flush": no samples and no buses), and some send empty blocks with their
// buses. Such a block carries its changes into the plug-in, which then sounds exactly
// as if the change had come with the next block of audio; an empty block that carries
// nothing changes nothing.
namespace ZeroLengthTesting
{
using namespace Steinberg;

/** One parameter's change, as a host's queue holds it: one point at the block's start. */
class OnePointQueue final : public Vst::IParamValueQueue
{
public:
    OnePointQueue (Vst::ParamID idToUse, Vst::ParamValue valueToUse) : id (idToUse), value (valueToUse) {}

    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut) override
    {
        if (index != 0)
            return kInvalidArgument;
        sampleOffset = 0;
        valueOut = value;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

    Vst::ParamID parameter() const { return id; }
    Vst::ParamValue target() const { return value; }

private:
    Vst::ParamID id;
    Vst::ParamValue value;
};

/** The changes a host hands over with one process call. */
class Changes final : public Vst::IParameterChanges
{
public:
    explicit Changes (std::vector<OnePointQueue> queuesToUse) : queues (std::move (queuesToUse)) {}

    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    std::vector<OnePointQueue> queues;
};

/** The hosted VST3's audio processor, through JUCE's extensions visitor. */
Vst::IAudioProcessor* audioProcessorOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);

    Vst::IAudioProcessor* processor = nullptr;
    if (visitor.component != nullptr)
        visitor.component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor);
    return processor;
}

enum class Form
{
    flush,      // no samples, no buses: straight through the VST3 interface
    emptyBlock, // no samples, both buses: JUCE's hosting with an empty buffer
};

/** Hands the changes over in a block of no samples (none: a block that carries nothing). */
void zeroLengthBlock (juce::AudioPluginInstance& plugin, Form form, const std::vector<OnePointQueue>& changes)
{
    if (form == Form::flush)
    {
        auto* processor = audioProcessorOf (plugin);
        ASSERT_NE (processor, nullptr);
        Changes queue (changes);
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = 0;
        data.numInputs = 0;
        data.numOutputs = 0;
        data.inputParameterChanges = &queue;
        EXPECT_EQ (processor->process (data), kResultTrue);
        processor->release();
        return;
    }

    // JUCE's hosting sends what was set on the hosted parameters with the next block.
    for (const auto& change : changes)
        for (auto* parameter : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getParameterID() == juce::String (change.parameter()))
                    parameter->setValueNotifyingHost ((float) change.target());

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    plugin.processBlock (empty, midi);
}

Vst::ParamID idOf (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (HostedPlugin::find (plugin, name));
    return hosted != nullptr ? (Vst::ParamID) hosted->getParameterID().getLargeIntValue() : 0;
}

std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
{
    auto plugin = HostedPlugin::loadVst3 (44100.0, 512);
    if (plugin != nullptr)
    {
        plugin->prepareToPlay (44100.0, 512);
        HostedPlugin::pumpMessages();
    }
    return plugin;
}

juce::AudioBuffer<float> noiseInput (int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    juce::Random random (19);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (c, n, 0.3f * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}
} // namespace ZeroLengthTesting

class Vst3ZeroLengthBlocks : public ::testing::TestWithParam<ZeroLengthTesting::Form>
{
};

TEST_P (Vst3ZeroLengthBlocks, CarryTheirChangesAndChangeNothingElse)
{
    using namespace ZeroLengthTesting;
    const auto form = GetParam();
    auto withEmpty = loadPrepared(), plain = loadPrepared(), unchanged = loadPrepared();
    ASSERT_NE (withEmpty, nullptr);
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (unchanged, nullptr);

    // Out to +6 dB and Depth to 50 % at block 20 (of 512 samples).
    constexpr int changeAt = 20;
    const auto outSix = 0.5 + 0.5 * 6.0 / 32.0;
    const std::vector<OnePointQueue> changes{{idOf (*withEmpty, "Out"), outSix}, {idOf (*withEmpty, "Depth"), 0.5}};

    const auto input = noiseInput (512 * 60);
    juce::AudioBuffer<float> outputs[3] = {input, input, input};
    juce::MidiBuffer midi;

    for (int block = 0; block * 512 < input.getNumSamples(); ++block)
    {
        // withEmpty: an empty block before every block; the one at changeAt carries the
        // changes. plain: the changes set as a host sets them, with the block itself.
        zeroLengthBlock (*withEmpty, form, block == changeAt ? changes : std::vector<OnePointQueue>{});
        if (block == changeAt)
        {
            HostedPlugin::find (*plain, "Out")->setValueNotifyingHost ((float) outSix);
            HostedPlugin::find (*plain, "Depth")->setValueNotifyingHost (0.5f);
        }

        juce::AudioPluginInstance* plugins[] = {withEmpty.get(), plain.get(), unchanged.get()};
        for (size_t i = 0; i < 3; ++i)
        {
            juce::AudioBuffer<float> piece (outputs[i].getArrayOfWritePointers(), 2, block * 512, 512);
            plugins[i]->processBlock (piece, midi);
        }
    }

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < input.getNumSamples(); ++n)
            ASSERT_EQ (outputs[0].getSample (c, n), outputs[1].getSample (c, n)) << "channel " << c << ", sample " << n;

    // The change is applied: the two differ from the render without it, from its block on.
    const auto before = changeAt * 512, after = input.getNumSamples() - before;
    for (int c = 0; c < 2; ++c)
    {
        juce::AudioBuffer<float> difference (1, input.getNumSamples());
        difference.copyFrom (0, 0, outputs[0], c, 0, input.getNumSamples());
        difference.addFrom (0, 0, outputs[2], c, 0, input.getNumSamples(), -1.0f);
        EXPECT_EQ (difference.getMagnitude (0, 0, before), 0.0f) << "before the change";
        EXPECT_GT (difference.getMagnitude (0, before, after), 0.05f) << "after the change";
    }

    for (auto* plugin : {withEmpty.get(), plain.get(), unchanged.get()})
        plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BothForms, Vst3ZeroLengthBlocks,
                          ::testing::Values (ZeroLengthTesting::Form::flush, ZeroLengthTesting::Form::emptyBlock),
                          [] (const auto& info) {
                              return std::string (info.param == ZeroLengthTesting::Form::flush ? "Flush"
                                                                                               : "EmptyBlock");
                          });
