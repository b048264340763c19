/*
 * Draws one segment of a three-part toggle pill for a button, chosen by its component ID. The
 * theme colours are read at each draw, the segment's ends are rounded or square, and the ID is
 * drawn as its label.
 */
#include "editor/ThreeOptionToggle.h"

#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
void ThreeOptionToggle::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Read at every draw, so a theme change shows without any wiring.
    const auto theme = ThemeLook::themeFor (button);

    // Stroke and corner scale with height: a 40 px button gets a 5 px stroke and an 8 px corner.
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    const auto stroke = height / strokeDivisor;
    const auto corner = height / cornerDivisor;

    // Half the stroke is kept free above and below, and at the pill's outer ends.
    juce::Rectangle<float> area (0.0f, stroke * 0.5f, width, height - stroke);

    // The ID both selects the segment shape and is the text drawn in it.
    const auto id = button.getComponentID();
    juce::Path shape;

    if (id == "1x" || id == "1")
    {
        // jmin keeps the trim from exceeding a button narrower than half the stroke.
        area.removeFromLeft (juce::jmin (stroke * 0.5f, width));
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner, true,
                                   false, true, false);
    }
    else if (id == "2x" || id == "2")
    {
        shape.addRectangle (area);
    }
    else
    {
        area.removeFromRight (juce::jmin (stroke * 0.5f, width));
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner, false,
                                   true, false, true);
    }

    // An on segment fills with the accent colour and draws its text in the background colour; an
    // off segment does the reverse.
    const auto on = button.getToggleState();

    g.setColour (on ? theme.accent : theme.background);
    g.fillPath (shape);

    g.setColour (theme.text);
    g.strokePath (shape, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (juce::Font (OV::getFontDaysOne (area.getHeight() / textHeightDivisor)));
    g.setColour (on ? theme.background : theme.text);
    g.drawText (id, area, juce::Justification::centred, true);
}
} // namespace Dovrel
