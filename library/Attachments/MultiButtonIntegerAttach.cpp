#include "MultiButtonIntegerAttach.h"

namespace OV
{
MultiButtonIntegerAttach::MultiButtonIntegerAttach (juce::RangedAudioParameter& parameter,
                                                    const std::vector<juce::ToggleButton*>& buttonsToUse,
                                                    int valueOfFirstButton)
    : attachment (
          parameter, [this] (float value) { showOnly ((int) value - offset); }, nullptr),
      buttons (buttonsToUse),
      offset (valueOfFirstButton)
{
    attachment.sendInitialUpdate();

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto index = (int) i;

        buttons[i]->onClick = [this, index]
        {
            attachment.setValueAsCompleteGesture ((float) (offset + index));

            // The click has toggled the button itself; clicking the one already on must not leave the row empty.
            showOnly (index);
        };
    }
}

void MultiButtonIntegerAttach::showOnly (int buttonIndex)
{
    for (auto* button : buttons)
        button->setToggleState (false, juce::dontSendNotification);

    // A value no button stands for leaves them all off rather than reaching outside the row.
    if (juce::isPositiveAndBelow (buttonIndex, (int) buttons.size()))
        buttons[(size_t) buttonIndex]->setToggleState (true, juce::dontSendNotification);
}
} // namespace OV
