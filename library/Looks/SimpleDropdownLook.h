#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OV
{
/** Draws combo boxes and their pop-up menus: a rounded box (outlined or filled)
    with an optional up/down arrow icon at its right end, and plain pop-up menus
    whose highlighted item grows instead of being filled.

    Owners overwrite the colours and fonts from the current theme in their own
    paint(); every size is a divisor of the box's current size.
*/
class SimpleDropdownLook : public juce::LookAndFeel_V4
{
public:
    enum Style
    {
        outlined = 0,
        filled = 1
    };

    SimpleDropdownLook (Style style, juce::Justification itemJustification, bool drawArrow);

    /** The outlined or filled box, the arrow icon and the label's text colour. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** Puts the box's nothing-selected text into the label, which then draws it in
        its normal colour (the preset bar shows the preset name this way). */
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options&) override;

    /** Shortens the text to its longest prefix followed by "..." that is narrower
        than maxWidth; text that is already narrower stays as it is. When not even
        one character fits, the text becomes "..." whether that fits or not. */
    static void fitTextToWidth (int maxWidth, const juce::Font& font, juce::String& text);

    /** Where drawComboBox puts the box of a width × height combo box. */
    struct BoxShape
    {
        juce::Rectangle<float> area; // filled, or outlined along its edge
        float outlineThickness;
        float cornerSize;
    };

    BoxShape getBoxShape (int width, int height) const;

    /** The box the arrow icon is fitted into, at the right end of the combo box. */
    juce::Rectangle<float> getArrowArea (int width, int height) const;

    /** The box the submenu arrow of a pop-up item is fitted into. */
    static juce::Rectangle<float> getSubMenuArrowArea (juce::Rectangle<int> itemArea, bool isHighlighted);

    juce::Path arrowIcon;
    int popupWidth = 0; // width of the combo box drawn last; submenus take it too
    Style style;
    bool drawArrow;
    float arrowWidthDivisor = 5.0f;   // arrow width = arrow area width / divisor
    float arrowHeightDivisor = 1.85f; // arrow height = box height / divisor
    float arrowAreaDivisor = 7.0f;    // arrow area width = box width / divisor
    float outlineDivisor = 8.0f;      // outline thickness = box height / divisor
    float cornerDivisor = 5.0f;       // corner size = box height / divisor
    float outlineThickness = 10.0f;   // set by drawComboBox, also frames the pop-up
    int itemTextOffset = 0;           // set by positionComboBoxText
    float labelInsetDivisor = 10.0f;  // label inset = box width / divisor
    float itemOffsetDivisor = 10.0f;  // pop-up item text offset = box width / divisor
    int popupDirection = 1;           // a juce::PopupMenu::Options::PopupDirection; 1 = downwards
    juce::Justification itemJustification;
    juce::Colour backgroundColour{0xfff1f1f1};
    juce::Colour foregroundColour{0xff0d0c0d};
    juce::Font labelFont;
    juce::Font itemFont;

private:
    /** Width of a single line of text. The only place that measures text, so that
        moving to JUCE 8's GlyphArrangement::getStringWidth is a one-line change. */
    static float getTextWidth (const juce::Font&, const juce::String&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleDropdownLook)
};
} // namespace OV
