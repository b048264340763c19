/*
 * Checks two button looks by painting real JUCE buttons into images and probing their pixels.
 * SimpleButtonLook is tested through a fixture with a 120 × 40 text button whose text comes from
 * its component ID. SimplePathButtonLook is tested through a 40 × 40 button that draws a gear
 * path. Pure geometry is checked directly with getBoxArea and getIconArea, while colours, outlines
 * and icon refitting are read back from paintToImage. Each fixture attaches its look in the
 * constructor and detaches it in the destructor, and tests that make extra buttons detach those
 * themselves.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"

#include "include_OV_Components.h"

namespace ButtonLooksTest
{
const juce::Colour buttonBackground{0xff1f1f1f};
const juce::Colour buttonForeground{0xffebebeb};
const juce::Colour buttonPressed{0xff5eafb6};

// Each channel, alpha included, may differ by up to the tolerance, so rounding while blending
// doesn't fail a probe. With the default of 2, 0xff1f1f1f matches 0xff212121 but not 0xff222222.
bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Counts matching pixels over a half-open area, so a rectangle at (8, 8) that is 104 wide covers
// columns 8 to 111.
int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += sameColour (image.getPixelAt (x, y), colour) ? 1 : 0;
    return count;
}

/** A "Save" button of 120 × 40 as the preset bar sets it up. */
struct SaveButtonFixture : public ::testing::Test
{
    SaveButtonFixture()
    {
        look.font = OV::getFontDaysOne (26.0f);
        look.backgroundColour = buttonBackground;
        look.foregroundColour = buttonForeground;
        look.pressedColour = buttonPressed;
        look.useComponentID = true;
        button.setComponentID ("Save");
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 120, 40);
    }

    // Detaching the look leaves the button with no reference to it when the fixture is torn down.
    ~SaveButtonFixture() override { button.setLookAndFeel (nullptr); }

    OV::SimpleButtonLook look;
    juce::TextButton button;
};

/** A 24.2-unit gear drawn into a 40 × 40 button. */
struct GearButtonFixture : public ::testing::Test
{
    GearButtonFixture()
    {
        look.iconColour = buttonForeground;
        look.iconDownColour = buttonPressed;
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 40, 40);
    }

    ~GearButtonFixture() override { button.setLookAndFeel (nullptr); }

    // The look is built from the settings path data and that data's size in bytes.
    OV::SimplePathButtonLook look{OV::PathDatas::settingsButton, sizeof (OV::PathDatas::settingsButton)};
    juce::TextButton button;
};

TEST (SimpleButtonLookShape, BoxIsInsetByHalfTheStroke)
{
    OV::SimpleButtonLook look;
    look.outlineDivisor = 8.0f;
    // The 40 / 8 = 5 stroke is kept wholly inside the button: half of it, 2.5, comes off each
    // side, which leaves 120 − 5 by 40 − 5.
    EXPECT_EQ (look.getBoxArea (120, 40), juce::Rectangle<float> (2.5f, 2.5f, 115.0f, 35.0f));

    look.outlineDivisor = 0.5f; // a stroke wider than the button
    // A 40 / 0.5 = 80 stroke would need an inset of 40 on each side, more than the box has, so the
    // area collapses to empty.
    EXPECT_TRUE (look.getBoxArea (50, 40).isEmpty());
}

TEST_F (SaveButtonFixture, FillAndTextColoursFollowStyleAndPressedState)
{
    // When up, style 0 fills with the foreground and writes in the background colour, and style 1
    // swaps the two. When down, both styles fill with the pressed colour under background-coloured
    // text.
    struct Case
    {
        int style;
        bool down;
        juce::Colour fill, text, absent;
    };

    // absent: a colour that must not show inside the box, away from its outline.
    for (const auto& c : {Case{0, false, buttonForeground, buttonBackground, buttonPressed},
                          Case{1, false, buttonBackground, buttonForeground, buttonPressed},
                          Case{0, true, buttonPressed, buttonBackground, buttonForeground},
                          Case{1, true, buttonPressed, buttonBackground, buttonForeground}})
    {
        SCOPED_TRACE ("style " + juce::String (c.style) + (c.down ? " down" : " up"));
        look.style = c.style;
        button.setState (c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto image = paintToImage (button);
        // Sits 8 pixels in from every edge, clear of the outline, so only fill and text are
        // counted.
        const juce::Rectangle<int> inside (8, 8, 104, 24);

        // (10, 20) lies left of the text, on plain fill.
        EXPECT_TRUE (sameColour (image.getPixelAt (10, 20), c.fill));
        EXPECT_GT (countColour (image, inside, c.text), 20); // the glyphs' inner pixels
        EXPECT_EQ (countColour (image, inside, c.absent), 0);
    }
}

TEST_F (SaveButtonFixture, OutlinedStyleStrokesTheBoxEdge)
{
    look.style = 1;
    const auto image = paintToImage (button);

    // Each probe sits 2 or 3 pixels in from the left, right or top edge, where the stroke lies.
    EXPECT_TRUE (sameColour (image.getPixelAt (2, 20), buttonForeground));
    EXPECT_TRUE (sameColour (image.getPixelAt (117, 20), buttonForeground));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 2), buttonForeground));
}

TEST_F (SaveButtonFixture, ShowsTheComponentIdOrTheFixedText)
{
    const auto withId = paintToImage (button);

    look.useComponentID = false;
    look.text = "Save";
    button.setComponentID ("Other");
    // The ID is now "Other", so an image that still matches the "Save" one shows that the fixed
    // text is drawn and the ID is ignored.
    EXPECT_TRUE (sameImage (paintToImage (button), withId));

    look.text = "Load";
    EXPECT_FALSE (sameImage (paintToImage (button), withId));
}

TEST_F (SaveButtonFixture, ToggleButtonsDrawAsPressedWhileOn)
{
    juce::ToggleButton toggle;
    toggle.setComponentID ("Save");
    toggle.setLookAndFeel (&look);
    toggle.setBounds (0, 0, 120, 40);
    look.style = 1;

    toggle.setToggleState (true, juce::dontSendNotification);
    // A toggle that is on fills with the pressed colour even in style 1, whose up fill is the
    // background.
    EXPECT_TRUE (sameColour (paintToImage (toggle).getPixelAt (10, 20), buttonPressed));

    toggle.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (sameColour (paintToImage (toggle).getPixelAt (10, 20), buttonBackground));

    // Detaches the look before the local toggle is destroyed.
    toggle.setLookAndFeel (nullptr);
}

TEST (SimplePathButtonLookShape, IconAreaFollowsStyleScaleAndDownState)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 40.0f, 40.0f);

    struct Case
    {
        int style;
        bool down;
        float scale, iconScale;
        juce::Rectangle<float> expected;
    };

    // Style 1 keeps half its 40 / 8 outline inside; style 2 half of the 40 / 5 icon outline.
    for (const auto& c : {Case{0, false, 0.5f, 1.0f, {0.0f, 0.0f, 40.0f, 40.0f}},
                          Case{0, true, 0.5f, 1.0f, {10.0f, 10.0f, 20.0f, 20.0f}},
                          Case{0, true, 0.5f, 0.5f, {15.0f, 15.0f, 10.0f, 10.0f}},
                          Case{0, false, 0.5f, 0.5f, {10.0f, 10.0f, 20.0f, 20.0f}},
                          Case{1, false, 1.0f, 1.0f, {2.5f, 2.5f, 35.0f, 35.0f}},
                          Case{2, false, 1.0f, 1.0f, {4.0f, 4.0f, 32.0f, 32.0f}},
                          Case{2, true, 0.75f, 1.0f, {8.0f, 8.0f, 24.0f, 24.0f}}})
    {
        SCOPED_TRACE ("style " + juce::String (c.style) + (c.down ? " down" : " up"));
        OV::SimplePathButtonLook look;
        look.style = c.style;
        look.iconScale = c.iconScale;
        // The down scale applies only when down, and iconScale applies always, both about the
        // centre. Style 0 down with scale 0.5 and iconScale 0.5 gives 40 × 0.25 = 10, centred at
        // 15. Style 2 down shrinks its 32 square by 0.75 to 24, starting at 8.
        EXPECT_EQ (look.getIconArea (area, c.down, c.scale), c.expected);
    }
}

TEST_F (GearButtonFixture, IconIsRefittedIntoTheButtonEveryTimeItIsDrawn)
{
    // A wide button: the square gear keeps its proportions, centred.
    button.setSize (60, 40);
    // Painting refits look.icon to the current bounds, so the icon's bounds are read back after
    // each paint.
    paintToImage (button);
    const auto wide = look.icon.getBounds();
    EXPECT_NEAR (wide.getHeight(), 40.0f, 0.01f);
    EXPECT_NEAR (wide.getCentreX(), 30.0f, 0.01f);

    button.setSize (20, 20);
    paintToImage (button);
    EXPECT_NEAR (look.icon.getBounds().getWidth(), 20.0f, 0.01f);
}

TEST_F (GearButtonFixture, AnEmptyButtonDoesNotLoseTheIcon)
{
    button.setSize (0, 0);
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    {
        juce::Graphics g (image);
        // Drawing into an empty rectangle must not shrink the icon path beyond recovery: the 40 ×
        // 40 paint that follows still brings it back to 40 wide.
        look.drawButton (g, {}, false, 1.0f);
    }

    button.setSize (40, 40);
    paintToImage (button);
    EXPECT_NEAR (look.icon.getBounds().getWidth(), 40.0f, 0.01f);
}

TEST_F (GearButtonFixture, IconColourFollowsTheDownStateAndTheDownScaleApplies)
{
    // (20, 4) lies on the top tooth of a gear that fills the button; the centre is its hole.
    look.downScale = 0.5f;

    const auto up = paintToImage (button);
    EXPECT_TRUE (sameColour (up.getPixelAt (20, 4), buttonForeground));
    EXPECT_EQ (up.getPixelAt (20, 20).getAlpha(), 0);

    button.setState (juce::Button::buttonDown);
    const auto down = paintToImage (button);
    EXPECT_EQ (down.getPixelAt (20, 4).getAlpha(), 0); // shrunk to half
    // Halved about the centre, the gear spans 10 to 30, so the tooth that sat at y 4 moves to 10 +
    // 4 × 0.5 = 12.
    EXPECT_TRUE (sameColour (down.getPixelAt (20, 12), buttonPressed));
}

TEST_F (GearButtonFixture, BoxedStyleFillsAndOutlinesTheBox)
{
    look.style = 1;
    look.iconScale = 0.4f; // keep the icon clear of the probes
    look.outlineColour = juce::Colour (0xff292929);
    look.boxFillColour = juce::Colour (0xffbebebe);
    look.boxFillDownColour = juce::Colour (0xfff24f4f);

    const auto up = paintToImage (button);
    EXPECT_TRUE (sameColour (up.getPixelAt (1, 20), look.outlineColour)); // the 5-wide stroke from 0 to 5
    // (7, 20) lies just inside the stroke, on the box fill.
    EXPECT_TRUE (sameColour (up.getPixelAt (7, 20), look.boxFillColour));

    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&look);
    toggle.setBounds (0, 0, 40, 40);
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = paintToImage (toggle);
    // A toggle that is on uses the down fill colour.
    EXPECT_TRUE (sameColour (on.getPixelAt (7, 20), look.boxFillDownColour));
    toggle.setLookAndFeel (nullptr);
}
} // namespace ButtonLooksTest
