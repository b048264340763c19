#pragma once

#include "lv2/Lv2MessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>

namespace Dovrel
{
class DovrelAudioProcessor;
class Lv2ControlInputs;
class Lv2ParameterSync;

/** One instance of the LV2 plug-in: the processor behind the ports of Lv2PortLayout.

    The host's rate and block length come from instantiate() and the host's options;
    run() takes the control ports (Lv2ControlInputs), the enabled port as the host's
    bypass (the input, delayed by the latency, crossfaded), the free-wheeling port as
    offline rendering, and reports the latency of the values it runs with on the
    latency port in the same cycle. */
class Lv2PluginInstance
{
public:
    /** Null for a sample rate that is no positive number. */
    static std::unique_ptr<Lv2PluginInstance> create (double sampleRate, const char* pluginUri,
                                                      const LV2_Feature* const* features);
    ~Lv2PluginInstance();

    void connectPort (std::uint32_t port, void* data) noexcept;
    void activate();
    void deactivate();
    void run (std::uint32_t numSamples) noexcept;

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    DovrelAudioProcessor& getProcessor() noexcept { return *processor; }
    Lv2ParameterSync& getParameterSync() noexcept { return *sync; }
    const Lv2ControlInputs& getControlInputs() const noexcept { return *controls; }
    Lv2MessageThread& getMessageThread() noexcept { return *messageThread; }

private:
    Lv2PluginInstance (double sampleRate, int maximumBlockSize, LV2_URID stateKey, LV2_URID stringType);

    // First, so that it is there until the processor has gone.
    std::shared_ptr<Lv2MessageThread> messageThread = Lv2MessageThread::acquire();
    std::unique_ptr<DovrelAudioProcessor> processor;
    std::unique_ptr<Lv2ControlInputs> controls;
    std::unique_ptr<Lv2ParameterSync> sync;

    const double sampleRate;
    const int maximumBlockSize;
    const LV2_URID stateKey, stringType;

    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};
    float* latencyPort = nullptr;
    const float* enabledPort = nullptr;
    const float* freeWheelingPort = nullptr;

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    bool active = false;
};
} // namespace Dovrel
