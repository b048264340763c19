/*
 * Paints a rounded two-segment switch with "Pre" on the left and "Post" on the right. The segments
 * swap the accent and background fills with the toggle state. Every size scales with the button's
 * height, and the colours come from the theme found above the button.
 */
#include "editor/looks/PrePostToggleLook.h"

#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
void PrePostToggleLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto theme = ThemeLook::themeFor (button);

    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    // The outline stroke is an eighth of the height, and every rectangle is inset by half of it so
    // the stroke stays inside the button: a 16-pixel button gets a stroke of 2 and an inset of 1.
    const auto stroke = height * 0.125f;
    const auto half = stroke * 0.5f;
    // The divider's x: the inset plus half the inner width.
    const auto middle = half + (width - stroke) * 0.5f;
    const auto corner = height / 5.0f;

    const juce::Rectangle<float> inner (half, half, width - stroke, height - stroke);
    const juce::Rectangle<float> left (half, half, (width - stroke) * 0.5f, height - stroke);
    const juce::Rectangle<float> right (middle, half, (width - stroke) * 0.5f, height - stroke);

    const auto leftRounded = [corner] (juce::Rectangle<float> r)
    {
        juce::Path p;
        // Only the top-left and bottom-left corners are rounded.
        p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, true, false, true,
                               false);
        return p;
    };

    const auto preSelected = button.getToggleState();

    g.setColour (preSelected ? theme.accent : theme.background);
    g.fillPath (leftRounded (left));

    // Rounded on the left as well: its square right end lies under the outline.
    g.setColour (preSelected ? theme.background : theme.accent);
    g.fillPath (leftRounded (right));

    // The divider and outline come after both fills so that they cover the fills' square edges.
    g.setColour (theme.text);
    g.drawLine (middle, half, middle, half + height - stroke, stroke);
    g.drawRoundedRectangle (inner, corner, stroke);

    g.setFont (juce::Font (OV::getFontDaysOne ((height - stroke) / 1.15f)));

    // Each label takes the opposite colour role to its segment's fill, so it stays readable
    // whichever side is selected.
    g.setColour (preSelected ? theme.background : theme.text);
    g.drawText ("Pre", left, juce::Justification::centred, true);

    g.setColour (preSelected ? theme.text : theme.background);
    g.drawText ("Post", right, juce::Justification::centred, true);
}
} // namespace Dovrel
