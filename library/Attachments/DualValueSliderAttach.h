#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace OV
{
/** Binds a two-value slider (TwoValueVertical or TwoValueHorizontal) to two
    parameters: its minimum value to one, its maximum value to the other.

    A drag of either thumb is one host gesture on each parameter; a parameter is only
    written when its value actually changes. Parameter changes from any thread move
    the thumbs without being written back.

    The slider's range is taken from the minimum parameter, so both parameters must
    share one range. The slider must outlive the attachment; the drag and value
    callbacks this installs are removed again when it is destroyed (a slider destroyed
    in the middle of a drag reports the drag's end while it goes), and a gesture still
    open then is ended, so that the host is not left inside it.
*/
class DualValueSliderAttach
{
public:
    DualValueSliderAttach (juce::AudioProcessorValueTreeState& state, const juce::String& minParameterID,
                           const juce::String& maxParameterID, juce::Slider& slider);
    ~DualValueSliderAttach();

private:
    static juce::RangedAudioParameter& lookUpParameter (juce::AudioProcessorValueTreeState&, const juce::String& id);

    juce::ParameterAttachment minAttachment;
    juce::ParameterAttachment maxAttachment;
    juce::RangedAudioParameter* minParameter = nullptr;
    juce::RangedAudioParameter* maxParameter = nullptr;
    juce::Slider& slider;
    bool inGesture = false;

    JUCE_DECLARE_NON_COPYABLE (DualValueSliderAttach)
};
} // namespace OV
