/*
 * Draws a combo box and its popup menu in one style. drawComboBox() and positionComboBoxText()
 * record popupWidth, outlineThickness and itemTextOffset. The popup callbacks read those values
 * later, so they hold whatever the last box painted and laid out. Item text is shortened to fit.
 * An arrow path is drawn on the box, and a second one on items that open a submenu.
 */
#include "SimpleDropdownLook.h"

#include "PathData/OVPathData.h"

namespace OV
{
SimpleDropdownLook::SimpleDropdownLook (Style styleToUse, juce::Justification itemJustificationToUse,
                                        bool shouldDrawArrow)
    : style (styleToUse), drawArrow (shouldDrawArrow), itemJustification (itemJustificationToUse)
{
    // The box arrow is parsed once here; drawComboBox() only scales it.
    arrowIcon.loadPathFromData (arrows, sizeof (arrows));
}

float SimpleDropdownLook::getTextWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

void SimpleDropdownLook::fitTextToWidth (int maxWidth, const juce::Font& font, juce::String& text)
{
    const auto limit = (float) maxWidth;

    // Text narrower than the limit is kept as it is. Text of exactly the limit's width is
    // shortened.
    if (getTextWidth (font, text) < limit)
        return;

    const juce::String ellipsis ("...");

    // The loop drops characters from the end and adds "...". For "Hall Large" (10 characters) it
    // first tries "Hall La...", then one character fewer each time. Text of 3 characters or fewer
    // skips the loop and becomes "..." alone.
    for (auto kept = text.length() - 3; kept > 0; --kept)
    {
        auto shortened = text.substring (0, kept) + ellipsis;

        if (getTextWidth (font, shortened) < limit)
        {
            text = shortened;
            return;
        }
    }

    text = ellipsis;
}

SimpleDropdownLook::BoxShape SimpleDropdownLook::getBoxShape (int width, int height) const
{
    const auto w = (float) width, h = (float) height;
    const auto thickness = h / outlineDivisor;
    const auto corner = h / cornerDivisor;

    // A filled box has no stroke to clip, so it takes the whole component.
    if (style == filled)
        return {{0.0f, 0.0f, w, h}, thickness, corner};

    // The stroke is centred on its path: inset by half of it so that none is clipped.
    return {{thickness / 2.0f, thickness / 2.0f, juce::jmax (0.0f, w - thickness), juce::jmax (0.0f, h - thickness)},
            thickness,
            corner};
}

juce::Rectangle<float> SimpleDropdownLook::getArrowArea (int width, int height) const
{
    const auto w = (float) width, h = (float) height;
    // The arrow sits in a strip at the right, width / arrowAreaDivisor wide and never wider than
    // the box. It is centred in that strip and centred vertically.
    const auto areaWidth = juce::jmin (w / arrowAreaDivisor, w);
    const auto arrowWidth = areaWidth / arrowWidthDivisor;
    const auto arrowHeight = h / arrowHeightDivisor;

    return {w - areaWidth + (areaWidth - arrowWidth) / 2.0f, (h - arrowHeight) / 2.0f, arrowWidth, arrowHeight};
}

juce::Rectangle<float> SimpleDropdownLook::getSubMenuArrowArea (juce::Rectangle<int> itemArea, bool isHighlighted)
{
    const auto area = itemArea.toFloat();
    const auto arrowWidth = juce::jmin (area.getWidth() / 7.0f, area.getWidth());
    // A highlighted item gets a slightly shorter arrow: for a 22-pixel item, 22 / 2.4 ≈ 9.2
    // against 22 / 2.2 = 10.
    const auto arrowHeight = area.getHeight() / (isHighlighted ? 2.4f : 2.2f);

    return {area.getRight() - arrowWidth, area.getY() + (area.getHeight() - arrowHeight) / 2.0f, arrowWidth,
            arrowHeight};
}

void SimpleDropdownLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    // Saved so that submenus and the popup outline match the box last painted.
    popupWidth = width;

    const auto shape = getBoxShape (width, height);
    outlineThickness = shape.outlineThickness;

    if (style == filled)
    {
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (shape.area, shape.cornerSize);
    }
    else
    {
        g.setColour (foregroundColour);
        g.drawRoundedRectangle (shape.area, shape.cornerSize, shape.outlineThickness);
    }

    if (drawArrow)
    {
        g.setColour (foregroundColour);
        g.fillPath (arrowIcon, arrowIcon.getTransformToScaleToFit (getArrowArea (width, height), true));
    }

    // Only a real change reaches the label (setColour ignores an equal colour), so
    // this cannot start a repaint loop.
    box.setColour (juce::ComboBox::textColourId, foregroundColour);
}

void SimpleDropdownLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto width = box.getWidth();
    // The menu items read this offset, so the popup's text lines up with the label only after the
    // box has been laid out.
    itemTextOffset = (int) ((float) width / itemOffsetDivisor);
    const auto inset = (int) ((float) width / labelInsetDivisor);

    label.setBounds (inset, 0, juce::jmax (0, width - 2 * inset), box.getHeight());
    label.setJustificationType (juce::Justification::centredLeft);

    if (label.getFont() != labelFont)
        label.setFont (labelFont);

    label.setBorderSize (juce::BorderSize<int> (0));
}

void SimpleDropdownLook::drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox& box, juce::Label& label)
{
    // Only the label's text is set; the label paints the placeholder itself.
    label.setText (box.getTextWhenNothingSelected(), juce::dontSendNotification);
}

juce::PopupMenu::Options SimpleDropdownLook::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withStandardItemHeight ((int) ((float) box.getHeight() / 0.9f))
        .withPreferredPopupDirection ((juce::PopupMenu::Options::PopupDirection) popupDirection);
}

void SimpleDropdownLook::getIdealPopupMenuItemSizeWithOptions (const juce::String&, bool, int standardMenuItemHeight,
                                                               int& idealWidth, int& idealHeight,
                                                               const juce::PopupMenu::Options& options)
{
    // Every item takes the standard height. Where a minimum width is set, the width JUCE passed in
    // is left as it is.
    idealHeight = standardMenuItemHeight;

    // Submenus come without a minimum width: give them the box's.
    if (options.getMinimumWidth() == 0)
        idealWidth = popupWidth;
}

void SimpleDropdownLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (backgroundColour);
    g.setColour (foregroundColour);
    // The outline uses the thickness the box was last drawn with, so the two match.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), outlineThickness);
}

void SimpleDropdownLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                            bool isHighlighted, bool, bool hasSubMenu, const juce::String& text,
                                            const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    auto shownText = text;
    // The text is fitted with the normal item font, before a highlight enlarges it, to 85 % of the
    // item's width.
    fitTextToWidth ((int) (0.85f * (float) area.getWidth()), itemFont, shownText);

    auto font = itemFont;

    // The highlighted item grows a little instead of being filled.
    if (isHighlighted)
        font.setHeight (font.getHeight() * 1.1f);

    g.setColour (foregroundColour);
    g.setFont (font);
    // drawSingleLineText takes a baseline. Height / 1.45 puts it about two thirds down: 20 pixels
    // in a 30-pixel item.
    g.drawSingleLineText (shownText, area.getX() + itemTextOffset,
                          area.getY() + (int) ((float) area.getHeight() / 1.45f), itemJustification);

    if (hasSubMenu)
    {
        juce::Path arrow;
        // This arrow path is parsed again on every draw of an item that has a submenu.
        arrow.loadPathFromData (menuArrowPathData, sizeof (menuArrowPathData));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (getSubMenuArrowArea (area, isHighlighted), true));
    }
}
} // namespace OV
