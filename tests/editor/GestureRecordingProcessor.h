#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace attachment_tests
{
/** What a host learns about one parameter: gesture starts and ends and each value set. */
struct HostEvent
{
    enum Kind
    {
        begin,
        set,
        end
    };

    Kind kind;
    int parameterIndex;
    float value;
};

/** A processor without audio whose only job is to hold parameters in a value tree
    state and to record, as a host would see them, the gestures and values that
    reach it. */
class GestureRecordingProcessor : public juce::AudioProcessor, private juce::AudioProcessorListener
{
public:
    explicit GestureRecordingProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : state (*this, nullptr, "Params", std::move (layout))
    {
        addListener (this);
    }

    ~GestureRecordingProcessor() override { removeListener (this); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *state.getParameter (id); }
    int indexOf (const juce::String& id) { return parameter (id).getParameterIndex(); }

    std::vector<HostEvent> eventsFor (const juce::String& id)
    {
        std::vector<HostEvent> result;
        for (const auto& e : events)
            if (e.parameterIndex == indexOf (id))
                result.push_back (e);
        return result;
    }

    juce::AudioProcessorValueTreeState state;
    std::vector<HostEvent> events; // read only while no other thread sets parameters

    //==============================================================================
    const juce::String getName() const override { return "GestureRecordingProcessor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({HostEvent::set, index, value});
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({HostEvent::begin, index, 0.0f});
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({HostEvent::end, index, 0.0f});
    }

    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
};

/** Delivers every message posted so far: clicks, asynchronous slider changes and
    parameter changes made on other threads. */
inline void deliverPendingMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });

    for (int i = 0; i < 1000 && !*delivered; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** Changes a parameter the way a host's automation does: from its own thread,
    telling the plug-in's listeners but not starting any gesture. */
inline void automateFromHostThread (juce::RangedAudioParameter& parameter, float denormalisedValue)
{
    const auto normalised = parameter.convertTo0to1 (denormalisedValue);
    std::thread host (
        [&parameter, normalised]
        {
            parameter.setValue (normalised);
            parameter.sendValueChangedMessageToListeners (normalised);
        });
    host.join();
}
} // namespace attachment_tests
