/*
 * Draws JUCE text and toggle buttons through one routine, drawButton(), which fills or outlines a
 * rounded box and writes centred text whose colour contrasts with the fill.
 */
#include "SimpleButtonLook.h"

namespace OV
{
void SimpleButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                             bool shouldDrawButtonAsDown)
{
    drawButton (g, button, shouldDrawButtonAsDown);
}

void SimpleButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    drawButton (g, button, button.getToggleState());
}

juce::Rectangle<float> SimpleButtonLook::getBoxArea (int width, int height) const
{
    // With a height of 40 and divisor 8 the outline is 5 thick, so the box starts at 2.5, 2.5 and
    // is 5 smaller each way.
    const auto thickness = (float) height / outlineDivisor;

    return {thickness / 2.0f, thickness / 2.0f, juce::jmax (0.0f, (float) width - thickness),
            juce::jmax (0.0f, (float) height - thickness)};
}

void SimpleButtonLook::drawButton (juce::Graphics& g, juce::Button& button, bool down)
{
    const auto height = (float) button.getHeight();
    const auto thickness = height / outlineDivisor;
    const auto corner = height / cornerDivisor;
    const auto box = getBoxArea (button.getWidth(), button.getHeight());

    // A pressed button always fills with the pressed colour; otherwise style 1 fills with the
    // background.
    if (down)
        g.setColour (pressedColour);
    else
        g.setColour (style == 1 ? backgroundColour : foregroundColour);

    g.fillRoundedRectangle (box, corner);

    if (style == 1)
    {
        g.setColour (foregroundColour);
        g.drawRoundedRectangle (box, corner, thickness);
    }

    // The text takes whichever colour the fill did not, so it stays readable.
    if (down)
        g.setColour (backgroundColour);
    else
        g.setColour (style == 1 ? foregroundColour : backgroundColour);

    g.setFont (font);
    // The final true lets JUCE end text that does not fit with an ellipsis.
    g.drawText (useComponentID ? button.getComponentID() : text, box, juce::Justification::centred, true);
}
} // namespace OV
