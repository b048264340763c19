/*
 * Listens to one parameter for its whole life and appends one string per notification, "value" for
 * each change and "begin" or "end" for each gesture edge, so a test can compare the order the host
 * sees.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

/** Records what the host hears from one parameter: gesture edges and value changes. */
struct HostRecorder : private juce::AudioProcessorParameter::Listener
{
    explicit HostRecorder (juce::AudioProcessorParameter& parameterToWatch) : parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    /* Detaches first, so a parameter that outlives the recorder never calls a destroyed listener. */
    ~HostRecorder() override { parameter.removeListener (this); }

    std::vector<std::string> events;

private:
    void parameterValueChanged (int, float) override { events.push_back ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
};
