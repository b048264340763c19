/*
 * Draws a button by fitting the stored icon path into the button's bounds. Both button overrides
 * route into drawButton, passing the pressed state or the toggle state as "down". getBoxArea and
 * getIconArea work out the geometry from divisors of the area's height. drawButton paints the
 * style-1 box first, then refits the icon path in place, fills it, and for style 2 strokes its
 * outline on top. Because icon is transformed in place on every paint, its stored coordinates
 * always reflect the last area it was drawn into.
 */
#include "SimplePathButtonLook.h"

namespace OV
{
SimplePathButtonLook::SimplePathButtonLook (const void* iconPathData, size_t numBytes)
{
    icon.loadPathFromData (iconPathData, numBytes);
}

void SimplePathButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                 bool shouldDrawButtonAsDown)
{
    // Only the pressed state matters here: the highlight flag and the suggested background colour
    // are ignored.
    drawButton (g, button.getLocalBounds().toFloat(), shouldDrawButtonAsDown, downScale);
}

void SimplePathButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // For a toggle button the toggle state, not the mouse press, selects the down colours and
    // scale.
    drawButton (g, button.getLocalBounds().toFloat(), button.getToggleState(), downScale);
}

juce::Rectangle<float> SimplePathButtonLook::insetByHalf (juce::Rectangle<float> area, float thickness)
{
    // Example: area (0, 0, 40, 20) with thickness 4 gives (2, 2, 36, 16). A thickness wider than
    // the area leaves zero width, placed at the offset.
    return {area.getX() + thickness / 2.0f, area.getY() + thickness / 2.0f,
            juce::jmax (0.0f, area.getWidth() - thickness), juce::jmax (0.0f, area.getHeight() - thickness)};
}

juce::Rectangle<float> SimplePathButtonLook::getBoxArea (juce::Rectangle<float> area) const
{
    if (style != 1)
        return area;

    // A stroke is centred on the box's edge, so the box is pulled in by half its thickness.
    // Example: height 40 with divisor 8 gives thickness 5, and the box is inset by 2.5 on each
    // side.
    return insetByHalf (area, area.getHeight() / boxOutlineDivisor);
}

juce::Rectangle<float> SimplePathButtonLook::getIconArea (juce::Rectangle<float> area, bool down, float scale) const
{
    area = getBoxArea (area);

    // The outline of style 2 is centred on the icon's edge: keep it inside the area.
    if (style == 2)
        area = insetByHalf (area, area.getHeight() / iconOutlineDivisor);

    // Example: down with scale 0.8 and iconScale 0.9 gives 0.72. When not down, scale is ignored
    // and only iconScale applies.
    const auto factor = (down ? scale : 1.0f) * iconScale;
    return area.withSizeKeepingCentre (area.getWidth() * factor, area.getHeight() * factor);
}

void SimplePathButtonLook::drawButton (juce::Graphics& g, juce::Rectangle<float> area, bool down, float scale)
{
    const auto iconArea = getIconArea (area, down, scale);

    if (style == 1)
    {
        const auto thickness = area.getHeight() / boxOutlineDivisor;
        const auto corner = area.getHeight() / boxCornerDivisor;
        const auto box = getBoxArea (area);

        g.setColour (down ? boxFillDownColour : boxFillColour);
        g.fillRoundedRectangle (box, corner);
        g.setColour (outlineColour);
        g.drawRoundedRectangle (box, corner, thickness);
    }

    // A fit into an empty area would collapse the icon for good, since it is refitted in place.
    if (icon.isEmpty() || iconArea.isEmpty())
        return;

    // The fit is computed from the path's current bounds, so refitting on every paint does not
    // compound. Proportions are kept and the icon is centred in iconArea.
    icon.applyTransform (icon.getTransformToScaleToFit (iconArea, true));
    g.setColour (down ? iconDownColour : iconColour);
    g.fillPath (icon);

    if (style == 2)
    {
        // For style 2 getBoxArea returns the full area, so this thickness equals the inset that
        // getIconArea left for the outline.
        const auto iconOutline = getBoxArea (area).getHeight() / iconOutlineDivisor;
        g.setColour (outlineColour);
        g.strokePath (icon,
                      juce::PathStrokeType (iconOutline, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace OV
