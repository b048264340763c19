#pragma once

#include <juce_events/juce_events.h>

namespace Dovrel
{
class DovrelAudioProcessor;
class Lv2ControlInputs;

/** Tells the listeners of the parameters that the control ports set, on the message
    thread: the editor's controls and the latency report follow a port a few
    milliseconds after the audio thread took it. (The tree state's own tree does not:
    its values already match, so it sees no change. The saved state therefore takes
    the values the engine runs with, see Lv2StateBlock.) */
class Lv2ParameterSync : private juce::Timer
{
public:
    static constexpr int intervalMilliseconds = 10;

    Lv2ParameterSync (DovrelAudioProcessor& processor, Lv2ControlInputs& inputs);
    ~Lv2ParameterSync() override;

    /** Tells them now. Message thread. */
    void flush();

    /** Whether flush() is telling the listeners at this moment: what they hear then came
        from the host's ports and needs no answer to the host. Message thread. */
    bool isTellingListeners() const noexcept { return telling; }

private:
    void timerCallback() override;

    DovrelAudioProcessor& processor;
    Lv2ControlInputs& inputs;
    bool telling = false;
};
} // namespace Dovrel
