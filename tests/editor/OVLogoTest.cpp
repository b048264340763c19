/*
 * Tests OV::OVLogo as the settings panel builds it: the text and address of its three links, its
 * layout at 180 × 75, its rectangles at tiny sizes, and where and in which colours it paints its
 * mark. SettingsPanelLogo builds the logo the same way for every test, and the layout checks read
 * the bounds after setSize.
 */
#include <gtest/gtest.h>

#include "Components/OVLogo.h"
#include "PathData/OVPathData.h"

namespace OVLogoTest
{
// The settings panel's logo: update check, bug report and the logo to the home page.
struct SettingsPanelLogo
{
    OV::OVLogo logo{"Update", OV::OVLogo::getVersionCheckURL ("Plugin-Dovrel-VX", DOVREL_VERSION_STRING), "Bug Report",
                    OV::OVLogo::getBugReportURL(), OV::OVLogo::getHomePageURL()};
};

void expectRectangle (juce::Rectangle<float> actual, float x, float y, float w, float h)
{
    // A tolerance of 0.005 lets the two-decimal expectations below match any value that rounds to
    // them.
    EXPECT_NEAR (actual.getX(), x, 0.005f);
    EXPECT_NEAR (actual.getY(), y, 0.005f);
    EXPECT_NEAR (actual.getWidth(), w, 0.005f);
    EXPECT_NEAR (actual.getHeight(), h, 0.005f);
}

bool sameColour (juce::Colour a, juce::Colour b)
{
    // Compares all four channels exactly, alpha included, so blended edge pixels never match
    // either colour.
    return a.getARGB() == b.getARGB();
}

TEST (OVLogo, LinksPointToTheMakersPages)
{
    SettingsPanelLogo panel;
    const auto site = juce::String (DOVREL_WEBSITE);

    EXPECT_EQ (panel.logo.getFirstLink().getButtonText(), "Update");
    // toString (true) includes the query; the expected address is built from the DOVREL_WEBSITE
    // and DOVREL_VERSION_STRING macros.
    EXPECT_EQ (panel.logo.getFirstLink().getURL().toString (true),
               site + "/plugin-version-check/?product-tag=Plugin-Dovrel-VX&product-version=" + DOVREL_VERSION_STRING);

    EXPECT_EQ (panel.logo.getSecondLink().getButtonText(), "Bug Report");
    EXPECT_EQ (panel.logo.getSecondLink().getURL().toString (true), site + "/bug-report");

    // The logo link has no text; the layout test shows it covering the mark's rectangle.
    EXPECT_EQ (panel.logo.getLogoLink().getButtonText(), "");
    EXPECT_EQ (panel.logo.getLogoLink().getURL().toString (true), site);

    // The version check reads the product and its version from the query.
    const auto& update = panel.logo.getFirstLink().getURL();
    // Names and values must come in this order.
    EXPECT_EQ (update.getParameterNames(), juce::StringArray ("product-tag", "product-version"));
    EXPECT_EQ (update.getParameterValues(), juce::StringArray ("Plugin-Dovrel-VX", DOVREL_VERSION_STRING));

    for (auto* link : {&panel.logo.getFirstLink(), &panel.logo.getSecondLink(), &panel.logo.getLogoLink()})
    {
        EXPECT_TRUE (link->getURL().isWellFormed());
        // These hold before any setSize.
        EXPECT_TRUE (link->isVisible());
        EXPECT_EQ (link->getParentComponent(), &panel.logo);
    }
}

TEST (OVLogo, LayoutAt180By75)
{
    SettingsPanelLogo panel;
    auto& logo = panel.logo;
    logo.setSize (180, 75);

    // At 180 × 75 the links share a 17-pixel row at the bottom (58 + 17 = 75), and 70 + 2 for the
    // separator + 108 = 180.
    EXPECT_EQ (logo.getFirstLink().getBounds(), juce::Rectangle<int> (0, 58, 70, 17));
    EXPECT_EQ (logo.getSecondLink().getBounds(), juce::Rectangle<int> (72, 58, 108, 17));
    // The separator starts 2 pixels below the links' top and is 13 high, so it ends at 73.
    expectRectangle (logo.getSeparatorBounds(), 70.0f, 60.0f, 2.0f, 13.0f);
    // The mark's area is inset 10 from each side; the logo link below is the same rectangle
    // rounded to whole pixels.
    expectRectangle (logo.getLogoBounds(), 10.0f, 12.89f, 160.0f, 32.22f);
    EXPECT_EQ (logo.getLogoLink().getBounds(), juce::Rectangle<int> (10, 13, 160, 32));
    EXPECT_NEAR (logo.getLinkFontHeight(), 16.19f, 0.005f);
}

TEST (OVLogo, TinySizesLeaveNoNegativeRectangles)
{
    SettingsPanelLogo panel;

    // Empty, a single pixel, and narrow but tall.
    for (auto size : {juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (3, 300)})
    {
        panel.logo.setSize (size.x, size.y);

        for (auto* link : {&panel.logo.getFirstLink(), &panel.logo.getSecondLink(), &panel.logo.getLogoLink()})
        {
            EXPECT_GE (link->getWidth(), 0);
            EXPECT_GE (link->getHeight(), 0);
            // A link either lies within the logo or is empty.
            EXPECT_TRUE (panel.logo.getLocalBounds().contains (link->getBounds()) || link->getBounds().isEmpty());
        }

        EXPECT_GE (panel.logo.getSeparatorBounds().getHeight(), 0.0f);
        EXPECT_GE (panel.logo.getLogoBounds().getWidth(), 0.0f);
        EXPECT_GE (panel.logo.getLogoBounds().getHeight(), 0.0f);
    }
}

TEST (OVLogo, PaintsTheMarkInsideItsRectangleInBothColours)
{
    SettingsPanelLogo panel;
    auto& logo = panel.logo;
    const juce::Colour background (0xff1f1f1f);
    logo.mainColour = juce::Colour (0xffebebeb);
    logo.accentColour = juce::Colour (0xff5eafb6);
    logo.setSize (180, 75);

    juce::Image image (juce::Image::ARGB, 180, 75, true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        logo.paintEntireComponent (g, false);
    }

    // The mark keeps its proportions, centred in the logo rectangle.
    juce::Path full;
    full.loadPathFromData (OV::fullLogoPathData, sizeof (OV::fullLogoPathData));
    const auto area = logo.getLogoBounds();
    const auto shape = full.getBounds();
    // The largest scale that fits both ways keeps the mark's proportions.
    const auto scale = juce::jmin (area.getWidth() / shape.getWidth(), area.getHeight() / shape.getHeight());
    // Worked: 160 / 125.6 ≈ 1.27 and 32.22 / 34.5 ≈ 0.934, so the scale is ≈ 0.934, the width ≈
    // 117.31, and the left edge 90 − 58.66 ≈ 31.35.
    const auto expectedMark =
        juce::Rectangle<float> (shape.getWidth() * scale, shape.getHeight() * scale).withCentre (area.getCentre());

    // The artwork has the proportions 125.6 : 34.5, so at this size its height decides.
    expectRectangle (expectedMark, 31.35f, 12.89f, 117.31f, 32.22f);

    juce::Rectangle<int> accentPixels, mainPixels;
    // Grows r to cover one pixel, starting from that pixel while r is still empty.
    auto include = [] (juce::Rectangle<int>& r, int x, int y) {
        r = r.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : r.getUnion ({x, y, 1, 1});
    };

    // Rows stop at 47, below the mark's bottom of about 45.1 and above the links at y = 58, so the
    // links' text is not counted as part of the mark.
    for (int y = 0; y < (int) area.getBottom() + 2; ++y)
        for (int x = 0; x < 180; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (sameColour (pixel, logo.accentColour))
                include (accentPixels, x, y);
            else if (sameColour (pixel, logo.mainColour))
                include (mainPixels, x, y);
        }

    ASSERT_FALSE (accentPixels.isEmpty());
    ASSERT_FALSE (mainPixels.isEmpty());
    // One pixel of slack covers the mark's rounding to whole pixels.
    EXPECT_TRUE (expectedMark.expanded (1.0f).contains (accentPixels.getUnion (mainPixels).toFloat()));
    EXPECT_NEAR ((float) accentPixels.getUnion (mainPixels).getCentreX(), expectedMark.getCentreX(), 1.5f);

    // The separator is a line as wide as the gap between the links, in the main colour.
    for (int y = 61; y < 72; ++y)
    {
        // Rows 61…71 lie inside the separator's 60…73, away from its edges, and columns 70 and 71
        // are its 2-pixel width.
        EXPECT_TRUE (sameColour (image.getPixelAt (70, y), logo.mainColour)) << "y " << y;
        EXPECT_TRUE (sameColour (image.getPixelAt (71, y), logo.mainColour)) << "y " << y;
    }

    // The gap between the mark and the links stays unpainted.
    EXPECT_TRUE (sameColour (image.getPixelAt (71, 52), background));

    // The links' text takes the main colour at their next paint.
    EXPECT_TRUE (sameColour (logo.getFirstLink().findColour (juce::HyperlinkButton::textColourId), logo.mainColour));
    EXPECT_TRUE (sameColour (logo.getSecondLink().findColour (juce::HyperlinkButton::textColourId), logo.mainColour));
}
} // namespace OVLogoTest
