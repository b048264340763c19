/*
 * Paints a wash over the whole component with a rounded panel inset by margins of width /
 * widthDivisor and height / heightDivisor. A click outside the panel hides the component and stops
 * it taking clicks.
 */
#include "OverlayPanel.h"

namespace OV
{
OverlayPanel::OverlayPanel (float widthDivisorToUse, float heightDivisorToUse)
    : widthDivisor (widthDivisorToUse), heightDivisor (heightDivisorToUse)
{
}

void OverlayPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (washColour));

    const auto panel = panelRectangle.toFloat();
    g.setColour (fillColour);
    g.fillRoundedRectangle (panel, cornerSize);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (panel, cornerSize, outlineThickness);
}

void OverlayPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto mx = (int) ((float) w / widthDivisor);
    // With a width of 800 and a divisor of 8, the margin is 100 on each side and the panel is 600
    // wide; too small a divisor clamps the panel to zero.
    const auto my = (int) ((float) h / heightDivisor);

    panelRectangle = {mx, my, juce::jmax (0, w - 2 * mx), juce::jmax (0, h - 2 * my)};
    layoutRectangle = panelRectangle;
}

bool OverlayPanel::isOnPanel (juce::Point<float> position) const noexcept
{
    const auto panel = panelRectangle.toFloat();
    // Half-open test: a click exactly on the right or bottom edge counts as outside and closes the
    // overlay.
    return panel.getX() <= position.x && position.x < panel.getRight() && panel.getY() <= position.y &&
           position.y < panel.getBottom();
}

void OverlayPanel::mouseDown (const juce::MouseEvent& event)
{
    if (isOnPanel (event.position))
        return;

    setVisible (false);
    // Once hidden, clicks pass through until the owner makes it visible and intercepting again.
    setInterceptsMouseClicks (false, false);
}
} // namespace OV
