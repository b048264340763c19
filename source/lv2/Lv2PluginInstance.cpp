/*
 * Wraps one DovrelAudioProcessor for an LV2 host. create() reads the sample rate, the URID map and
 * the block-length options. The constructor builds the processor, its control inputs and their
 * parameter sync on the shared message thread. connectPort() records the host's buffers, and
 * activate() prepares the engine with the connected control values. run() applies those values,
 * processes in the host's output buffers and writes the latency. save() and restore() move the
 * state block as a string atom, again on the message thread.
 */
#include "lv2/Lv2PluginInstance.h"

#include "lv2/Lv2ControlInputs.h"
#include "lv2/Lv2Features.h"
#include "lv2/Lv2ParameterSync.h"
#include "lv2/Lv2PortLayout.h"
#include "lv2/Lv2StateBlock.h"
#include "plugin/PluginProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <cstring>

namespace Dovrel
{
namespace
{
    // The longest block the host announced; hosts that announce none get a common
    // maximum, and the engine splits anything longer.
    int maximumBlockSizeFrom (const LV2_Options_Option* options, LV2_URID_Map* map)
    {
        // Options arrive as an array ending with a zero key, and only Int atoms count. The maximum
        // wins over the nominal length: maximum 1024 with nominal 256 gives 1024, nominal 512
        // alone gives 512, and neither gives 4096.
        constexpr int fallback = 4096;
        if (options == nullptr || map == nullptr)
            return fallback;

        const auto maxKey = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
        const auto nominalKey = map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength);
        const auto intType = map->map (map->handle, LV2_ATOM__Int);
        int maximum = 0, nominal = 0;

        for (auto* o = options; o->key != 0; ++o)
            if (o->type == intType && o->value != nullptr)
            {
                if (o->key == maxKey)
                    maximum = *static_cast<const int32_t*> (o->value);
                else if (o->key == nominalKey)
                    nominal = *static_cast<const int32_t*> (o->value);
            }

        if (maximum > 0)
            return maximum;
        return nominal > 0 ? nominal : fallback;
    }
} // namespace

std::unique_ptr<Lv2PluginInstance> Lv2PluginInstance::create (double sampleRate, const char* pluginUri,
                                                              const LV2_Feature* const* features)
{
    // Written as a negation so that a NaN rate, which compares false, is refused as well.
    if (!(sampleRate > 0.0))
        return nullptr;

    // Without the host's URID map (simple tools such as lv2apply) the plug-in runs all
    // the same; only its state cannot be saved or restored.
    auto* map = static_cast<LV2_URID_Map*> (const_cast<void*> (lv2FeatureData (features, LV2_URID__map)));
    // A state key of zero marks the missing map; save() and restore() then answer
    // LV2_STATE_ERR_NO_FEATURE.
    if (map == nullptr)
        return std::unique_ptr<Lv2PluginInstance> (
            new Lv2PluginInstance (sampleRate, maximumBlockSizeFrom (nullptr, nullptr), 0, 0));

    const auto* options = static_cast<const LV2_Options_Option*> (lv2FeatureData (features, LV2_OPTIONS__options));
    // The state lives under the plug-in's URI followed by ":StateString", mapped to a URID below.
    const auto key = juce::String (pluginUri) + Lv2StateBlock::keySuffix;

    return std::unique_ptr<Lv2PluginInstance> (new Lv2PluginInstance (sampleRate, maximumBlockSizeFrom (options, map),
                                                                      map->map (map->handle, key.toRawUTF8()),
                                                                      map->map (map->handle, LV2_ATOM__String)));
}

Lv2PluginInstance::Lv2PluginInstance (double rate, int blockSize, LV2_URID key, LV2_URID stringUrid)
    : sampleRate (rate), maximumBlockSize (blockSize), stateKey (key), stringType (stringUrid)
{
    // The processor, its timers and its listeners belong to the message thread.
    messageThread->call (
        [this]
        {
            // The wrapper type is set only around this construction and reset at once, so
            // processors made later are not created as LV2 ones.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
            processor = std::make_unique<DovrelAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            // Order matters: the inputs refer to the processor, and the sync to both.
            controls = std::make_unique<Lv2ControlInputs> (*processor);
            sync = std::make_unique<Lv2ParameterSync> (*processor, *controls);
        });

    // call() returns only after the job has run, so the processor exists here.
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
}

Lv2PluginInstance::~Lv2PluginInstance()
{
    messageThread->call (
        [this]
        {
            // Torn down in reverse order of creation and on the message thread, so the sync's
            // timer stops before what it reads goes away.
            sync.reset();
            controls.reset();
            processor.reset();
        });
}

void Lv2PluginInstance::connectPort (std::uint32_t port, void* data) noexcept
{
    switch (port)
    {
    case Lv2PortLayout::audioIn1:
    case Lv2PortLayout::audioIn2:
        // Subtracting the first port of each pair turns ports 0 and 1 into input slots 0 and 1,
        // and ports 2 and 3 into output slots 0 and 1.
        inputs[port - Lv2PortLayout::audioIn1] = static_cast<const float*> (data);
        return;
    case Lv2PortLayout::audioOut1:
    case Lv2PortLayout::audioOut2:
        outputs[port - Lv2PortLayout::audioOut1] = static_cast<float*> (data);
        return;
    case Lv2PortLayout::latency:
        latencyPort = static_cast<float*> (data);
        return;
    case Lv2PortLayout::enabled:
        enabledPort = static_cast<const float*> (data);
        return;
    case Lv2PortLayout::freeWheeling:
        freeWheelingPort = static_cast<const float*> (data);
        return;
    default:
        break;
    }

    // Any other port number, beyond the parameters, is ignored.
    if (const auto index = Lv2PortLayout::parameterOf (port); index != ParameterIndex::count)
        controls->connect (index, static_cast<const float*> (data));
}

void Lv2PluginInstance::activate()
{
    // The ports the host connected before activating hold the settings to start with:
    // the engine is prepared with them in place instead of gliding there in its first
    // cycles, as a render with the same settings starts.
    controls->apply();
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
    active = true;
}

void Lv2PluginInstance::deactivate()
{
    active = false;
    processor->releaseResources();
}

void Lv2PluginInstance::run (std::uint32_t numSamples) noexcept
{
    // Control values are applied even when inactive or given zero samples, so the latency written
    // below follows them.
    controls->apply();

    if (active && numSamples > 0)
    {
        processor->setNonRealtime (freeWheelingPort != nullptr && *freeWheelingPort > 0.5f);

        // The host may hand the same buffer as input and output; an input it left
        // unconnected is silence.
        std::array<float*, 2> channels{};
        const auto n = (std::size_t) numSamples;
        for (std::size_t c = 0; c < 2; ++c)
        {
            // The engine works in the host's output buffers: each input is copied in unless it is
            // the same buffer, and memmove allows overlap. An unconnected output ends the cycle
            // with no processing and no latency report.
            channels[c] = outputs[c];
            if (channels[c] == nullptr)
                return;
            if (inputs[c] == nullptr)
                std::memset (channels[c], 0, n * sizeof (float));
            else if (inputs[c] != channels[c])
                std::memmove (channels[c], inputs[c], n * sizeof (float));
        }

        // The buffer refers to the host's memory rather than copying it.
        buffer.setDataToReferTo (channels.data(), 2, (int) numSamples);

        // A host that sends no number for the enabled port leaves the plug-in running.
        const auto enabled = enabledPort == nullptr || !(*enabledPort < 0.5f);
        if (enabled)
            processor->processBlock (buffer, midi);
        else
            processor->processBlockBypassed (buffer, midi);
    }

    if (latencyPort != nullptr)
        *latencyPort = (float) processor->getEngine().latencyFor (processor->readParameters());
}

LV2_State_Status Lv2PluginInstance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    juce::String text;
    messageThread->call (
        [this, &text]
        {
            // Pending port changes are handed to the listeners before the state is read.
            sync->flush();
            text = Lv2StateBlock::save (*processor);
        });

    // The length counts the terminating zero, which a string atom's body includes.
    return store (handle, stateKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, stringType,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2PluginInstance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    const auto* data = static_cast<const char*> (retrieve (handle, stateKey, &size, &type, &flags));

    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != stringType)
        return LV2_STATE_ERR_BAD_TYPE;

    // strnlen keeps the read within the size the host gave, whether or not the text ends with a
    // zero.
    const auto text = juce::String::fromUTF8 (data, (int) strnlen (data, size));
    bool restored = false;
    messageThread->call ([this, &text, &restored] { restored = Lv2StateBlock::restore (*processor, text); });
    return restored ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}
} // namespace Dovrel
