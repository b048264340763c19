#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace OV
{
/** Binds a row of toggle buttons to an integer parameter so that they act as a
    radio group: button i stands for the value i + offset, and exactly the button of
    the current value is on.

    The buttons are not owned and must outlive the attachment; together they must
    cover every value of the parameter.
*/
class MultiButtonIntegerAttach
{
public:
    MultiButtonIntegerAttach (juce::RangedAudioParameter& parameter, const std::vector<juce::ToggleButton*>& buttons,
                              int offset);

private:
    void showOnly (int buttonIndex);

    juce::ParameterAttachment attachment;
    std::vector<juce::ToggleButton*> buttons;
    int offset = 0;

    JUCE_DECLARE_NON_COPYABLE (MultiButtonIntegerAttach)
};
} // namespace OV
