/*
 * Tests OV::OverlayPanel: how its panel rectangle follows the component's size and the two
 * divisors, how a mouse-down outside the panel hides the overlay and stops it taking clicks, and
 * how it paints a wash, the panel and its outline.
 */
#include <gtest/gtest.h>

#include "MouseEvents.h"

#include "Components/OverlayPanel.h"

namespace OverlayPanelTest
{
juce::MouseEvent mouseDownAt (juce::Component& component, juce::Point<float> position)
{
    // Adds the left button to the event's modifiers.
    return mouseEventAt (component, position, juce::ModifierKeys::leftButtonModifier);
}

TEST (OverlayPanel, PanelRectangleFollowsTheSizeWithTruncatedMargins)
{
    const struct
    {
        int w, h;
        float widthDivisor, heightDivisor;
        juce::Rectangle<int> panel;
    } cases[] = {
        {600, 361, 3.3f, 5.3f, {181, 68, 238, 225}}, // the editor's default size
        {900, 542, 3.3f, 5.3f, {272, 102, 356, 338}},
        {350, 211, 3.3f, 5.3f, {106, 39, 138, 133}}, // the smallest editor
        {0, 0, 3.3f, 5.3f, {0, 0, 0, 0}},
        {10, 10, 1.5f, 1.5f, {6, 6, 0, 0}}, // margins wider than half: no panel, never negative
    };

    // Margins are the size over its divisor, truncated: 600 / 3.3 = 181.8 gives 181 and a width of
    // 600 − 362 = 238; 361 / 5.3 = 68.1 gives 68 and a height of 225; at 10 / 1.5 = 6.67 the two
    // margins of 6 exceed the size, and the size stays 0.
    for (const auto& c : cases)
    {
        OV::OverlayPanel overlay (c.widthDivisor, c.heightDivisor);
        overlay.setSize (c.w, c.h);
        EXPECT_EQ (overlay.getPanelRectangle(), c.panel) << c.w << " x " << c.h;
    }
}

TEST (OverlayPanel, ClickOutsideThePanelClosesItAndEdgesCountAsInStrictly)
{
    // Panel (181, 68, 238, 225): x from 181 up to but excluding 419, y from 68 excluding 293.
    const struct
    {
        float x, y;
        bool closes;
    } cases[] = {
        {418.0f, 100.0f, false}, {418.9f, 100.0f, false}, {419.0f, 100.0f, true},  {181.0f, 100.0f, false},
        {180.9f, 100.0f, true},  {300.0f, 68.0f, false},  {300.0f, 67.5f, true},   {300.0f, 292.9f, false},
        {300.0f, 293.0f, true},  {5.0f, 5.0f, true},      {300.0f, 180.0f, false},
    };

    for (const auto& c : cases)
    {
        // A fresh overlay for each case, since a close hides it.
        OV::OverlayPanel overlay (3.3f, 5.3f);
        overlay.setSize (600, 361);
        overlay.setVisible (true);
        // Turned on so the test can see a close turn it off.
        overlay.setInterceptsMouseClicks (true, true);

        overlay.mouseDown (mouseDownAt (overlay, {c.x, c.y}));

        bool interceptsSelf = false, interceptsChildren = false;
        overlay.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        // A close hides the overlay and stops both it and its children taking clicks; a click
        // inside leaves all three on.
        EXPECT_EQ (overlay.isVisible(), !c.closes);
        EXPECT_EQ (interceptsSelf, !c.closes);
        EXPECT_EQ (interceptsChildren, !c.closes);
    }
}

TEST (OverlayPanel, PaintsWashPanelAndOutline)
{
    OV::OverlayPanel overlay (3.3f, 5.3f);
    overlay.setSize (600, 361);
    overlay.fillColour = juce::Colour (0xff1f1f1f);
    overlay.outlineColour = juce::Colour (0xff5eafb6);
    overlay.cornerSize = 361.0f / 40.0f;
    overlay.outlineThickness = 361.0f / 65.0f;

    juce::Image image (juce::Image::ARGB, 600, 361, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        overlay.paintEntireComponent (g, true);
    }

    // Blending may round a step either way.
    const auto expectNear = [] (juce::Colour actual, juce::Colour expected)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 1);
    };
    // The expected wash is the overlay's translucent colour laid over the white background.
    const auto wash = juce::Colours::white.overlaidWith (juce::Colour (0xbf292929));
    expectNear (image.getPixelAt (10, 10), wash);
    expectNear (image.getPixelAt (590, 350), wash);
    // The panel's centre takes the fill colour exactly.
    EXPECT_EQ (image.getPixelAt (300, 180).getARGB(), 0xff1f1f1fu);
    // The outline is centred on the panel's edge.
    EXPECT_EQ (image.getPixelAt (300, 68).getARGB(), 0xff5eafb6u);
    // (300, 68) lies on the top edge and (181, 180) on the left edge, so both fall within the
    // outline, which is about 5.6 pixels thick.
    EXPECT_EQ (image.getPixelAt (181, 180).getARGB(), 0xff5eafb6u);
}
} // namespace OverlayPanelTest
