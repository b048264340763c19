/*
 * Draws a toggle button as one horizontally centred letter, coloured by its toggle state, in a
 * 14-point font that the owner may replace.
 */
#include "editor/looks/LetterButtonsLook.h"

#include "include_OV_Components.h"

namespace Dovrel
{
LetterButtonsLook::LetterButtonsLook (const juce::String& letterToDraw, float baselineDivisorToUse)
    : font (OV::getFontDaysOne (14.0f)), letter (letterToDraw), baselineDivisor (baselineDivisorToUse)
{
}

void LetterButtonsLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    g.setColour (button.getToggleState() ? onColour : offColour);
    g.setFont (font);
    // The divisor sets the baseline: with the default 3 and a 24-pixel button, it sits at 24 - 8 =
    // 16, a third of the height above the bottom.
    g.drawSingleLineText (letter, width / 2, height - (int) ((float) height / baselineDivisor),
                          juce::Justification::horizontallyCentred);
}
} // namespace Dovrel
