/*
 * Paints dropdowns, a popup menu, text and icon buttons, knobs and icons once per theme, stacking
 * one panel per theme down a single image, then checks chosen pixels against each theme's colours
 * and writes the image as a PNG. Each helper takes the panel's top (and sometimes left) offset and
 * lays its items out from fixed coordinates, so the pixel table in the test depends on those
 * coordinates. Components are built on the stack, given a look, painted through paintAt at an
 * origin, and detached from the look before both go out of scope.
 */
#include <gtest/gtest.h>

#include "include_OV_Components.h"
#include "PathData/DovrelPathData.h"

// Paints every look and icon in a dark and a light theme into
// <build>/pictures/looks.png, for a person to look at after a change.

namespace LooksPictureTest
{
// The four colours a panel is drawn with: background fills the panel, dimmed serves captions and
// inactive knob values, accent marks pressed or valued parts.
struct PictureTheme
{
    juce::Colour background, text, dimmed, accent;
};

// Panel t is drawn with pictureThemes[t] at a vertical offset of panelHeight * t, and the pixel
// checks use the same index, so the order here decides which panel each theme is checked against.
const PictureTheme pictureThemes[] = {
    {juce::Colour (0xff1f1f1f), juce::Colour (0xffebebeb), juce::Colour (0xff5d5d5d), juce::Colour (0xff5eafb6)},
    {juce::Colour (0xffffffff), juce::Colour (0xffbb9457), juce::Colour (0xffe9e3d7), juce::Colour (0xff000f08)},
};

constexpr int pictureWidth = 1100;
// The whole picture is panelHeight times the theme count tall: 680 * 2 = 1360 rows.
constexpr int panelHeight = 680;

// The saved state restores the origin afterwards, so the next item is not shifted by this one's
// offset.
void paintAt (juce::Graphics& g, juce::Component& component, int x, int y)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    component.paintEntireComponent (g, false);
}

juce::Path loadIcon (const unsigned char* data, size_t size)
{
    juce::Path path;
    path.loadPathFromData (data, size);
    return path;
}

// With proportions preserved the icon is scaled evenly and centred in the area, so a wide area
// such as 130 by 59 only bounds it and never stretches it.
void fillIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    g.fillPath (icon, icon.getTransformToScaleToFit (area, true));
}

// The y given is the text's baseline, not its top.
void caption (juce::Graphics& g, const PictureTheme& theme, const juce::String& text, int x, int y)
{
    g.setColour (theme.dimmed);
    g.setFont (OV::getFontDaysOne (12.0f));
    g.drawSingleLineText (text, x, y);
}

void paintDropdowns (juce::Graphics& g, const PictureTheme& theme, int top)
{
    struct Box
    {
        OV::SimpleDropdownLook::Style style;
        bool arrow;
        const char* label;
    };

    const Box boxes[] = {{OV::SimpleDropdownLook::outlined, true, "Default"},
                         {OV::SimpleDropdownLook::filled, true, "Warm Glue With A Long Name*"},
                         {OV::SimpleDropdownLook::outlined, false, "144"}};

    // Three 230-wide boxes 250 apart start at x = 20, 270 and 520; the pixel check at x = 280
    // falls in the filled one.
    int x = 20;
    for (const auto& b : boxes)
    {
        OV::SimpleDropdownLook look (b.style, juce::Justification::left, b.arrow);
        // Filled boxes sit on the panel in a contrasting colour, as in the preset bar.
        look.backgroundColour = b.style == OV::SimpleDropdownLook::filled ? theme.text : theme.background;
        look.foregroundColour = b.style == OV::SimpleDropdownLook::filled ? theme.background : theme.text;
        // Font and inset sizes are tied to the 30-pixel box height: 30 / 1.3 is about 23.
        look.labelFont = OV::getFontDaysOne (30.0f / 1.3f);
        look.labelInsetDivisor = 30.0f;

        juce::ComboBox box;
        box.setLookAndFeel (&look);
        box.setBounds (0, 0, 230, 30);
        box.addItem (b.label, 1);
        // An item exists but none is selected, so the box shows this text; for the long label it
        // must be shortened to fit.
        box.setTextWhenNothingSelected (b.label);
        paintAt (g, box, x, top);
        // Detached before the look and the box leave scope, so the box never points at a destroyed
        // look.
        box.setLookAndFeel (nullptr);
        x += 250;
    }

    caption (g, theme, "combo boxes: outlined, filled (nothing selected, shortened by the label), no arrow", 20,
             top + 46);
}

// Draws the menu through the look's own drawing calls rather than opening a popup window.
void paintPopup (juce::Graphics& g, const PictureTheme& theme, int left, int top)
{
    OV::SimpleDropdownLook look (OV::SimpleDropdownLook::outlined, juce::Justification::left, true);
    look.backgroundColour = theme.background;
    look.foregroundColour = theme.text;
    look.itemFont = OV::getFontDaysOne (20.0f);
    look.outlineThickness = 30.0f / 8.0f;
    look.itemTextOffset = 230 / 20;

    struct Item
    {
        const char* text;
        bool highlighted, subMenu;
    };

    const Item items[] = {{"-init-", false, false},
                          {"Factory", false, true},
                          {"User", true, true},
                          {"Bright Crunch", true, false},
                          {"A preset name far too long for its menu", false, false}};

    const int itemHeight = 33, width = 230;
    // Five 33-pixel items plus 4 pixels above and below: 33 * 5 + 8 = 173.
    const auto height = itemHeight * (int) std::size (items) + 8;

    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (left, top);
    g.reduceClipRegion (0, 0, width, height); // the menu window's bounds: its background fills everything
    look.drawPopupMenuBackground (g, width, height);

    int y = 4;
    for (const auto& item : items)
    {
        // Every item is drawn active and unticked, not as a separator; only the highlight and the
        // submenu arrow vary.
        look.drawPopupMenuItem (g, {0, y, width, itemHeight}, false, true, item.highlighted, false, item.subMenu,
                                item.text, {}, nullptr, nullptr);
        y += itemHeight;
    }
}

void paintButtons (juce::Graphics& g, const PictureTheme& theme, int left, int top)
{
    OV::SimpleButtonLook textLook;
    textLook.font = OV::getFontDaysOne (30.0f / 1.45f);
    textLook.backgroundColour = theme.background;
    textLook.foregroundColour = theme.text;
    textLook.pressedColour = theme.accent;
    textLook.useComponentID = true;

    // With left = 300 the Save buttons start at x = 300, 395 and 490, each 80 wide, so the checks
    // at 373, 468 and 504 land one in each.
    int x = left;
    for (const auto& [style, down] : {std::pair{1, false}, std::pair{1, true}, std::pair{0, false}})
    {
        juce::TextButton button;
        button.setComponentID ("Save");
        button.setLookAndFeel (&textLook);
        button.setBounds (0, 0, 80, 30);
        // The look is shared by all three buttons, so its style must be set before each paint.
        textLook.style = style;
        textLook.outlineDivisor = 9.0f;
        textLook.cornerDivisor = 6.0f;
        button.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        paintAt (g, button, x, top);
        button.setLookAndFeel (nullptr);
        x += 95;
    }

    caption (g, theme, "Save: outlined, pressed, filled", left, top + 46);

    x = left;
    // Gear buttons are 44 square, 60 apart from x = 300 and 70 below the Save row, so the checks
    // at 321, 381, 431 and 491 on row 153 hit the first four.
    for (const auto& [style, down] :
         {std::pair{0, false}, std::pair{0, true}, std::pair{1, false}, std::pair{1, true}, std::pair{2, false}})
    {
        OV::SimplePathButtonLook look (OV::PathDatas::settingsButton, sizeof (OV::PathDatas::settingsButton));
        look.iconColour = theme.text;
        look.iconDownColour = theme.accent;
        look.outlineColour = juce::Colour (0xff292929);
        look.boxFillColour = juce::Colour (0xffbebebe);
        look.boxFillDownColour = juce::Colour (0xfff24f4f);
        look.style = style;
        look.downScale = 0.9f;
        // Only the style-1 buttons draw the icon at 0.7 of its usual scale.
        look.iconScale = style == 1 ? 0.7f : 1.0f;
        look.iconOutlineDivisor = 16.0f; // the default fifth of the height swamps a small icon

        juce::TextButton button;
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 44, 44);
        button.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        paintAt (g, button, x, top + 70);
        button.setLookAndFeel (nullptr);
        x += 60;
    }

    caption (g, theme, "gear: plain, down, boxed, boxed down, outlined", left, top + 130);
}

void paintKnobs (juce::Graphics& g, const PictureTheme& theme, int top)
{
    struct Knob
    {
        double value;
        bool fromCentre, active;
        const char* label;
        int size;
    };

    const Knob knobs[] = {{0.3, false, true, "Speed", 110},     {0.85, false, true, "62 %", 110},
                          {0.25, true, true, "-6.0 dB", 110},   {0.5, true, true, "Gain", 110},
                          {0.6, false, false, "Inactive", 110}, {0.4, false, true, "Depth", 60}};

    // Each knob advances by its size plus 20: x = 20, 150, 280, 410, 540, then 670 for the small
    // one.
    int x = 20;
    for (const auto& k : knobs)
    {
        OV::ArcSlider knob;
        knob.look.sizeDivisor = 1.76f;
        // The font follows the knob size: 110 / 1.15 / 4.5 is about 21.3, and the 60-pixel knob
        // gets about 11.6.
        knob.look.font = OV::getFontDaysOne ((float) k.size / 1.15f / 4.5f);
        knob.look.labelOffsetDivisor = 20.0f;
        knob.look.spareColour = theme.text;
        knob.look.valueColour = theme.accent;
        knob.look.bodyColour = theme.text;
        knob.look.inactiveValueColour = theme.dimmed;
        knob.look.fromCentre = k.fromCentre;
        knob.look.active = k.active;
        const juce::String label (k.label);
        // The label function replaces the text outright, so what is shown never depends on the
        // slider's value; the label is copied into the lambda as a String.
        knob.look.labelFunction = [label] (juce::String& text) { text = label; };

        knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.slider.setLookAndFeel (&knob.look);
        knob.slider.setRange (0.0, 1.0);
        knob.slider.setValue (k.value);
        knob.setBounds (0, 0, k.size, k.size);
        paintAt (g, knob, x, top);
        knob.slider.setLookAndFeel (nullptr);
        x += k.size + 20;
    }

    caption (g, theme, "knobs: 0.3, 0.85, from centre 0.25 and 0.5, inactive, small", 20, top + 128);
}

// Each icon is drawn large and again at small sizes, all in fixed rectangles from x = 20 on.
void paintIcons (juce::Graphics& g, const PictureTheme& theme, int top)
{
    const auto gear = loadIcon (OV::PathDatas::settingsButton, sizeof (OV::PathDatas::settingsButton));
    const auto arrows = loadIcon (OV::arrows, sizeof (OV::arrows));
    const auto next = loadIcon (OV::presetArrowsPathData, sizeof (OV::presetArrowsPathData));
    const auto menu = loadIcon (OV::menuArrowPathData, sizeof (OV::menuArrowPathData));
    const auto full = loadIcon (OV::fullLogoPathData, sizeof (OV::fullLogoPathData));
    const auto wave = loadIcon (OV::waveOnlyPathData, sizeof (OV::waveOnlyPathData));
    const auto vx = loadIcon (vxLogoPathData, sizeof (vxLogoPathData));
    const auto expansion = loadIcon (expansionPathData, sizeof (expansionPathData));
    const auto compression = loadIcon (compressionPathData, sizeof (compressionPathData));

    // The rotation swings the copy about the origin, but fillIcon fits each path by its own
    // bounds, so the turned copy still lands inside its rectangle.
    auto turned = next;
    turned.applyTransform (juce::AffineTransform::rotation (3.14159f));

    // Enlarged.
    fillIcon (g, gear, {20.0f, (float) top, 110.0f, 110.0f}, theme.text);
    fillIcon (g, arrows, {150.0f, (float) top, 100.0f, 110.0f}, theme.text);
    fillIcon (g, turned, {270.0f, (float) top, 60.0f, 110.0f}, theme.text);
    fillIcon (g, next, {340.0f, (float) top, 60.0f, 110.0f}, theme.text);
    fillIcon (g, expansion, {420.0f, (float) top + 30.0f, 130.0f, 59.0f}, theme.text);
    fillIcon (g, compression, {570.0f, (float) top + 30.0f, 130.0f, 59.0f}, theme.text);
    fillIcon (g, vx, {720.0f, (float) top, 200.0f, 110.0f}, theme.text);

    // The wave is filled after the logo in the same rectangle, so it lies on top of the logo's
    // accent colour.
    const juce::Rectangle<float> logo (20.0f, (float) top + 130.0f, 364.0f, 100.0f);
    fillIcon (g, full, logo, theme.accent);
    fillIcon (g, wave, logo, theme.text);

    // At the sizes the interface uses them.
    const auto y = (float) top + 150.0f;
    fillIcon (g, gear, {420.0f, y, 22.0f, 22.0f}, theme.text);
    fillIcon (g, arrows, {460.0f, y + 4.0f, 6.0f, 16.0f}, theme.text);
    fillIcon (g, turned, {480.0f, y + 4.0f, 8.0f, 14.0f}, theme.text);
    fillIcon (g, next, {492.0f, y + 4.0f, 8.0f, 14.0f}, theme.text);
    fillIcon (g, menu, {510.0f, y + 5.0f, 10.0f, 12.0f}, theme.text);
    fillIcon (g, expansion, {540.0f, y + 5.0f, 26.0f, 12.0f}, theme.text);
    fillIcon (g, compression, {580.0f, y + 5.0f, 26.0f, 12.0f}, theme.text);
    fillIcon (g, vx, {620.0f, y, 90.0f, 30.0f}, theme.text);

    const juce::Rectangle<float> smallLogo (720.0f, y, 117.31f, 32.22f);
    fillIcon (g, full, smallLogo, theme.accent);
    fillIcon (g, wave, smallLogo, theme.text);

    caption (g, theme, "icons enlarged, and at interface sizes", 420, top + 200);
}

TEST (LooksPicture, PaintsEveryLookAndIconInTwoThemes)
{
    // The image starts fully transparent; each panel's background fill then covers its own rows.
    juce::Image picture (juce::Image::ARGB, pictureWidth, panelHeight * (int) std::size (pictureThemes), true);

    {
        juce::Graphics g (picture);
        int top = 0;

        for (const auto& theme : pictureThemes)
        {
            g.setColour (theme.background);
            g.fillRect (0, top, pictureWidth, panelHeight);

            paintDropdowns (g, theme, top + 20);
            paintPopup (g, theme, 20, top + 80);
            paintButtons (g, theme, 300, top + 80);
            paintKnobs (g, theme, top + 270);
            paintIcons (g, theme, top + 420);
            top += panelHeight;
        }
    }

    // What each panel must show, a pixel each, clear of edges and letters: the boxes, buttons
    // and icons in the colours their looks are given.
    enum Role
    {
        background,
        text,
        accent,
        boxFill,
        boxDownFill
    };
    const struct
    {
        int x, y;
        Role role;
        const char* what;
    } pixels[] = {
        {140, 34, background, "outlined combo box, inside"},
        {280, 44, text, "filled combo box"},
        {373, 91, background, "outlined Save, inside"},
        {468, 91, accent, "pressed Save"},
        {504, 92, text, "filled Save"},
        {321, 153, text, "plain gear"},
        {381, 155, accent, "gear held down"},
        {431, 158, boxFill, "boxed gear's box"},
        {491, 158, boxDownFill, "boxed gear's box held down"},
        {43, 316, accent, "Speed knob's value arc"},
        {75, 440, text, "large gear's ring"},
        {75, 475, background, "large gear's hole"},
        {140, 565, text, "maker logo's wave"},
        {135, 630, accent, "maker logo's disc"},
    };

    for (size_t t = 0; t < std::size (pictureThemes); ++t)
    {
        const auto& theme = pictureThemes[t];
        for (const auto& p : pixels)
        {
            // The two box colours are fixed, the same as the ones the gear looks are given,
            // whatever the theme.
            const juce::Colour colours[] = {theme.background, theme.text, theme.accent, juce::Colour (0xffbebebe),
                                            juce::Colour (0xfff24f4f)};
            // Colours must match exactly, so each point must lie away from antialiased edges; for
            // theme 1 the plain gear is read at row 680 + 153 = 833.
            EXPECT_EQ (picture.getPixelAt (p.x, panelHeight * (int) t + p.y).getARGB(), colours[p.role].getARGB())
                << "theme " << t << ": " << p.what << " at (" << p.x << ", " << p.y << ")";
        }
    }

    // Two levels above the executable's file, that is the parent of the folder holding the
    // executable.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getParentDirectory()
                            .getChildFile ("pictures");
    ASSERT_TRUE (folder.createDirectory());

    const auto file = folder.getChildFile ("looks.png");
    // A FileOutputStream appends to an existing file, so the old picture is removed first to be
    // replaced rather than extended.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}
} // namespace LooksPictureTest
