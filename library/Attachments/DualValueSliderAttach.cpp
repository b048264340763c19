#include "DualValueSliderAttach.h"

namespace OV
{
DualValueSliderAttach::DualValueSliderAttach (juce::AudioProcessorValueTreeState& state,
                                              const juce::String& minParameterID, const juce::String& maxParameterID,
                                              juce::Slider& sliderToUse)
    : minAttachment (
          lookUpParameter (state, minParameterID),
          [&sliderToUse] (float value) { sliderToUse.setMinValue (value, juce::dontSendNotification, true); }, nullptr),
      maxAttachment (
          lookUpParameter (state, maxParameterID),
          [&sliderToUse] (float value) { sliderToUse.setMaxValue (value, juce::dontSendNotification, true); }, nullptr),
      minParameter (state.getParameter (minParameterID)),
      maxParameter (state.getParameter (maxParameterID)),
      slider (sliderToUse)
{
    const auto& range = minParameter->getNormalisableRange();
    slider.setRange (range.start, range.end, 0.0);

    slider.setMinValue (minParameter->getDefaultValue(), juce::dontSendNotification);
    slider.setMaxValue (maxParameter->getDefaultValue(), juce::dontSendNotification);

    slider.onDragStart = [this]
    {
        inGesture = true;
        minAttachment.beginGesture();
        maxAttachment.beginGesture();
    };

    slider.onDragEnd = [this]
    {
        // The drag's last change may still be on its way as an asynchronous notification:
        // write it now, so the host records it inside the gesture. Unchanged values are not set again.
        minAttachment.setValueAsPartOfGesture ((float) slider.getMinValue());
        maxAttachment.setValueAsPartOfGesture ((float) slider.getMaxValue());
        minAttachment.endGesture();
        maxAttachment.endGesture();
        inGesture = false;
    };

    // Both thumbs are offered on every change; the attachments skip the parameter that stayed put.
    slider.onValueChange = [this]
    {
        minAttachment.setValueAsPartOfGesture ((float) slider.getMinValue());
        maxAttachment.setValueAsPartOfGesture ((float) slider.getMaxValue());
    };

    // The stored values replace the defaults shown so far.
    maxAttachment.sendInitialUpdate();
    minAttachment.sendInitialUpdate();
}

DualValueSliderAttach::~DualValueSliderAttach()
{
    slider.onDragStart = nullptr;
    slider.onDragEnd = nullptr;
    slider.onValueChange = nullptr;

    if (inGesture)
    {
        minAttachment.endGesture();
        maxAttachment.endGesture();
    }
}

juce::RangedAudioParameter& DualValueSliderAttach::lookUpParameter (juce::AudioProcessorValueTreeState& state,
                                                                    const juce::String& id)
{
    auto* parameter = state.getParameter (id);

    // Both IDs must name parameters of the state.
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace OV
