#include "editor/OversampleButtons.h"

#include "parameters/ParameterIDs.h"

namespace Dovrel
{
OversampleButtons::OversampleButtons (juce::AudioProcessorValueTreeState& parameters)
    : buttons{&oneTimesButton, &twoTimesButton, &eightTimesButton},
      // Button i stands for mode i: 0 = none, 1 = two times, 2 = eight times.
      attachment (*parameters.getParameter (ParameterIDs::oversampleMode), buttons, 0)
{
    // The look draws each button's ID as its text.
    const char* ids[] = {"1x", "2x", "8x"};

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setComponentID (ids[i]);
        buttons[i]->setLookAndFeel (&look);
        addAndMakeVisible (*buttons[i]);
    }
}

void OversampleButtons::paint (juce::Graphics&) {}

void OversampleButtons::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    const auto first = width / 3;
    const auto second = (int) ((float) (width - first) * 0.5f);

    oneTimesButton.setBounds (0, 0, first, height);
    twoTimesButton.setBounds (first, 0, second, height);
    eightTimesButton.setBounds (first + second, 0, width - first - second, height);
}
} // namespace Dovrel
