/*
 * Tests OV::SimpleDropdownLook in three groups: its static text-fitting helper, its pure geometry
 * helpers for the box, arrow and submenu arrow, and, through DropdownFixture, what painting a real
 * 200 × 30 combo box does. Painting the box writes values back into the look, such as popupWidth,
 * outlineThickness and itemTextOffset. The popup-menu methods then read those values, so several
 * tests must paint the box before they query the look. Pixel checks work on transparent ARGB
 * images and compare colours with a small tolerance, because edges are antialiased.
 */
#include <gtest/gtest.h>

#include "include_OV_Components.h"

namespace SimpleDropdownLookTest
{
// The fixture's look colours; pixel checks compare painted pixels against these two.
const juce::Colour dropdownBackground{0xff1f1f1f};
const juce::Colour dropdownForeground{0xffebebeb};

// Compares each channel within the tolerance (2 by default), so a pixel blended slightly by
// antialiasing or rounding still counts as the expected colour.
bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Counts pixels with any alpha at all, from the top-left corner up to but not including the right
// and bottom edges; tests use it to ask whether anything was drawn in a region.
int countInked (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

/** Total coverage; antialiasing keeps it proportional to the inked area. */
float inkArea (const juce::Image& image)
{
    // Sums fractional alpha instead of counting pixels, so the ratio between two renderings tracks
    // the ratio of their drawn areas.
    float area = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            area += image.getPixelAt (x, y).getFloatAlpha();
    return area;
}

/** A combo box of 200 × 30 drawn with the look, as owners set it up. */
struct DropdownFixture : public ::testing::Test
{
    // The look's fields are set before it is attached, so the box's first look change already sees
    // them. The bounds are set last, which lays out the label.
    DropdownFixture()
    {
        look.backgroundColour = dropdownBackground;
        look.foregroundColour = dropdownForeground;
        look.labelFont = OV::getFontDaysOne (20.0f);
        look.itemFont = OV::getFontDaysOne (20.0f);
        box.setLookAndFeel (&look);
        box.setBounds (0, 0, 200, 30);
    }

    // Detaches the look so the box stops pointing at the look member once the fixture is torn
    // down.
    ~DropdownFixture() override { box.setLookAndFeel (nullptr); }

    // Painting is what makes the look record the popup width and stroke, as the drawing tests
    // check.
    juce::Image paintBox()
    {
        juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g (image);
        box.paintEntireComponent (g, false);
        return image;
    }

    // The combo box's text label is its only child.
    juce::Label& label() { return *dynamic_cast<juce::Label*> (box.getChildComponent (0)); }

    OV::SimpleDropdownLook look{OV::SimpleDropdownLook::outlined, juce::Justification::left, true};
    juce::ComboBox box;
};

// Each fraction of the full text width becomes an int limit (truncated); 1.2 leaves room to spare,
// and the smaller fractions force an ellipsis.
TEST (SimpleDropdownLookFit, KeepsTextThatFitsAndCutsTheRestToTheLongestFittingPrefix)
{
    const auto font = OV::getFontDaysOne (20.0f);
    const juce::String text ("Bright Crunch Bus");
    const auto fullWidth = font.getStringWidthFloat (text);

    for (const auto fraction : {1.2f, 0.9f, 0.6f, 0.35f})
    {
        SCOPED_TRACE (fraction);
        const auto maxWidth = (int) (fullWidth * fraction);
        auto fitted = text;
        OV::SimpleDropdownLook::fitTextToWidth (maxWidth, font, fitted);

        // Only text strictly narrower than the limit stays whole; anything as wide or wider must
        // take the cut checks below.
        if (fullWidth < (float) maxWidth)
        {
            EXPECT_EQ (fitted, text);
            continue;
        }

        ASSERT_TRUE (fitted.endsWith ("..."));
        // Number of original characters kept in front of the appended "...".
        const auto kept = fitted.length() - 3;
        EXPECT_EQ (fitted.substring (0, kept), text.substring (0, kept));
        // The ellipsis stands in for at least three characters, so the result is never longer than
        // the original.
        EXPECT_LE (kept, text.length() - 3);
        EXPECT_LT (font.getStringWidthFloat (fitted), (float) maxWidth);

        // One more character would not have fitted.
        if (kept < text.length() - 3)
            EXPECT_GE (font.getStringWidthFloat (text.substring (0, kept + 1) + "..."), (float) maxWidth);
    }
}

// Limits below the ellipsis width, of zero or negative, and "Wide" at exactly the ellipsis width
// all leave only "...": no character plus the ellipsis fits strictly inside them.
TEST (SimpleDropdownLookFit, EndsAtTheEllipsisWhenNotEvenOneCharacterFits)
{
    const auto font = OV::getFontDaysOne (20.0f);
    const auto ellipsisWidth = font.getStringWidthFloat ("...");

    struct Case
    {
        const char* text;
        int maxWidth;
    };

    // The cast binds before the division, so the first limit is the integer ellipsis width halved
    // with integer division.
    for (const auto& c : {Case{"Default", (int) ellipsisWidth / 2}, Case{"Default", 0}, Case{"Default", -5},
                          Case{"Wide", (int) ellipsisWidth}, Case{"Ab", 1}})
    {
        SCOPED_TRACE (juce::String (c.text) + " in " + juce::String (c.maxWidth));
        juce::String text (c.text);
        OV::SimpleDropdownLook::fitTextToWidth (c.maxWidth, font, text);
        EXPECT_EQ (text, "...");
    }
}

// Stroke is 30 / 8 = 3.75 and corner 30 / 5 = 6; the area is inset by half the stroke (1.875) on
// each side, giving 200 − 3.75 = 196.25 by 30 − 3.75 = 26.25.
TEST (SimpleDropdownLookShape, OutlinedBoxOf200By30IsInsetByHalfItsStroke)
{
    OV::SimpleDropdownLook look{OV::SimpleDropdownLook::outlined, juce::Justification::left, true};
    const auto shape = look.getBoxShape (200, 30);

    EXPECT_FLOAT_EQ (shape.outlineThickness, 3.75f);
    EXPECT_FLOAT_EQ (shape.cornerSize, 6.0f);
    EXPECT_FLOAT_EQ (shape.area.getX(), 1.875f);
    EXPECT_FLOAT_EQ (shape.area.getY(), 1.875f);
    EXPECT_FLOAT_EQ (shape.area.getWidth(), 196.25f);
    EXPECT_FLOAT_EQ (shape.area.getHeight(), 26.25f);
}

// Both sizes divide the height: 27 / 9 = 3 for the stroke and 27 / 6 = 4.5 for the corner. The
// filled area is not inset.
TEST (SimpleDropdownLookShape, FilledBoxCoversTheWholeComboBoxAndDivisorsFollowTheFields)
{
    OV::SimpleDropdownLook look{OV::SimpleDropdownLook::filled, juce::Justification::left, true};
    look.outlineDivisor = 9.0f;
    look.cornerDivisor = 6.0f;
    const auto shape = look.getBoxShape (200, 27);

    EXPECT_EQ (shape.area, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 27.0f));
    EXPECT_FLOAT_EQ (shape.outlineThickness, 3.0f);
    EXPECT_FLOAT_EQ (shape.cornerSize, 4.5f);
}

// A stroke of 4 / 0.5 = 8 would inset a box 3 wide to −5; the size is clamped to 0 instead.
TEST (SimpleDropdownLookShape, TinyOutlinedBoxNeverGetsANegativeSize)
{
    OV::SimpleDropdownLook look{OV::SimpleDropdownLook::outlined, juce::Justification::left, true};
    look.outlineDivisor = 0.5f; // a stroke twice the box height
    const auto shape = look.getBoxShape (3, 4);

    EXPECT_EQ (shape.area.getWidth(), 0.0f);
    EXPECT_EQ (shape.area.getHeight(), 0.0f);
}

// The arrow column is 200 / 7 ≈ 28.57 wide. The arrow is a fifth of that (≈ 5.71) wide and 30 /
// 1.85 ≈ 16.2 high, centred at x ≈ 185.71, y = 15.
TEST (SimpleDropdownLookShape, ArrowSitsCentredInTheRightSeventhOfTheBox)
{
    OV::SimpleDropdownLook look{OV::SimpleDropdownLook::outlined, juce::Justification::left, true};
    const auto arrow = look.getArrowArea (200, 30);
    const auto areaWidth = 200.0f / 7.0f;

    EXPECT_FLOAT_EQ (arrow.getWidth(), areaWidth / 5.0f);
    EXPECT_FLOAT_EQ (arrow.getHeight(), 30.0f / 1.85f);
    EXPECT_FLOAT_EQ (arrow.getCentreX(), 200.0f - areaWidth / 2.0f);
    EXPECT_FLOAT_EQ (arrow.getCentreY(), 15.0f);
}

// The highlighted arrow is 30 / 2.4 = 12.5 high and the plain one 30 / 2.2 ≈ 13.6. Both are 30
// wide (the item height), end at the item's right edge 220 and are centred at 40 + 15 = 55.
TEST (SimpleDropdownLookShape, SubmenuArrowOfAHighlighted30HighItemIs12AndAHalfHigh)
{
    const juce::Rectangle<int> item (10, 40, 210, 30);

    struct Case
    {
        bool highlighted;
        float height;
    };

    for (const auto& c : {Case{true, 12.5f}, Case{false, 30.0f / 2.2f}})
    {
        SCOPED_TRACE (c.highlighted);
        const auto arrow = OV::SimpleDropdownLook::getSubMenuArrowArea (item, c.highlighted);
        EXPECT_FLOAT_EQ (arrow.getHeight(), c.height);
        EXPECT_FLOAT_EQ (arrow.getWidth(), 30.0f);
        EXPECT_FLOAT_EQ (arrow.getRight(), 220.0f);
        EXPECT_FLOAT_EQ (arrow.getCentreY(), 55.0f);
    }
}

TEST_F (DropdownFixture, DrawingRecordsTheWidthAndStrokeAndColoursTheText)
{
    // A value of 99 shows that painting overwrites the stroke with the one from the box shape.
    look.outlineThickness = 99.0f;
    const auto image = paintBox();

    EXPECT_EQ (look.popupWidth, 200);
    EXPECT_FLOAT_EQ (look.outlineThickness, 3.75f);
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), dropdownForeground);
    EXPECT_EQ (label().findColour (juce::Label::textColourId), dropdownForeground);

    // The 3.75 stroke covers x = 0 … 3.75; the outlined style leaves the inside empty.
    EXPECT_TRUE (sameColour (image.getPixelAt (1, 15), dropdownForeground));
    EXPECT_TRUE (sameColour (image.getPixelAt (2, 15), dropdownForeground));
    // x = 6 lies past the 3.75 stroke, and the outlined style leaves the inside unfilled, so the
    // pixel stays transparent.
    EXPECT_EQ (image.getPixelAt (6, 15).getAlpha(), 0);
}

TEST_F (DropdownFixture, FilledStyleFillsWithTheBackgroundAndDrawsNoOutline)
{
    look.style = OV::SimpleDropdownLook::filled;
    const auto image = paintBox();

    // One pixel near the left edge and one at the top edge are both background colour, so nothing
    // outlines the filled box.
    EXPECT_TRUE (sameColour (image.getPixelAt (1, 15), dropdownBackground));
    EXPECT_TRUE (sameColour (image.getPixelAt (100, 2), dropdownBackground));
}

TEST_F (DropdownFixture, ArrowIsDrawnOnlyWhenAskedFor)
{
    // Rounds the fractional arrow area outward, so the count covers every pixel the arrow can
    // touch.
    const auto arrowArea = look.getArrowArea (200, 30).getSmallestIntegerContainer();

    EXPECT_GT (countInked (paintBox(), arrowArea), 10);

    look.drawArrow = false;
    EXPECT_EQ (countInked (paintBox(), arrowArea), 0);
}

TEST_F (DropdownFixture, LabelIsInsetAndTheItemOffsetFollowsTheBoxWidthTruncated)
{
    // 205 / 10 = 20.5 truncates to an inset of 20 per side, giving a label 205 − 40 = 165 wide;
    // 205 / 20 = 10.25 truncates to an offset of 10.
    look.labelInsetDivisor = 10.0f;
    look.itemOffsetDivisor = 20.0f;
    box.setBounds (0, 0, 205, 30); // 20.5 and 10.25 truncate to 20 and 10

    EXPECT_EQ (label().getBounds(), juce::Rectangle<int> (20, 0, 165, 30));
    EXPECT_EQ (look.itemTextOffset, 10);
    EXPECT_EQ (label().getFont(), look.labelFont);
    EXPECT_TRUE (label().getBorderSize().getTopAndBottom() == 0 && label().getBorderSize().getLeftAndRight() == 0);
    EXPECT_TRUE (label().getJustificationType().testFlags (juce::Justification::left));

    // 204 / 1.9 ≈ 107.4 truncates to 107 per side; 214 exceeds 204, so the width is clamped to 0.
    look.labelInsetDivisor = 1.9f; // insets of more than half the width leave nothing
    box.setBounds (0, 0, 204, 30);
    EXPECT_EQ (label().getWidth(), 0);
}

TEST_F (DropdownFixture, NothingSelectedTextGoesIntoTheLabel)
{
    box.addItem ("-init-", 1);
    box.setTextWhenNothingSelected ("Warm Glue*");
    // The label is only updated when the box is drawn, so the test paints before reading it.
    paintBox();

    EXPECT_EQ (label().getText(), "Warm Glue*");
}

TEST_F (DropdownFixture, PopupOptionsFollowTheBox)
{
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    box.setSelectedId (2, juce::dontSendNotification);

    struct Case
    {
        int direction;
        juce::PopupMenu::Options::PopupDirection expected;
    };

    for (const auto& c : {Case{1, juce::PopupMenu::Options::PopupDirection::downwards},
                          Case{0, juce::PopupMenu::Options::PopupDirection::upwards}})
    {
        // A direction of 1 asks for a downward popup and 0 for an upward one.
        look.popupDirection = c.direction;
        const auto options = look.getOptionsForComboBoxPopupMenu (box, label());

        EXPECT_EQ (options.getTargetComponent(), &box);
        EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
        EXPECT_EQ (options.getMinimumWidth(), 200);
        // 30 / 0.9 = 33.3, and truncation gives 33.
        EXPECT_EQ (options.getStandardItemHeight(), 33); // 30 / 0.9, truncated
        EXPECT_EQ (options.getPreferredPopupDirection(), c.expected);
    }
}

TEST_F (DropdownFixture, SubmenusTakeTheWidthOfTheBoxDrawnLast)
{
    // Painting records popupWidth = 200 for the size query below.
    paintBox();

    struct Case
    {
        int minimumWidth;
        int expectedWidth;
    };

    // With no minimum width, the recorded 200 replaces the item width. With a minimum of 150, the
    // width passed in (80) is left alone. The height always becomes the standard height passed in.
    for (const auto& c : {Case{0, 200}, Case{150, 80}})
    {
        SCOPED_TRACE (c.minimumWidth);
        int width = 80, height = 16;
        look.getIdealPopupMenuItemSizeWithOptions ("Item", false, 33, width, height,
                                                   juce::PopupMenu::Options().withMinimumWidth (c.minimumWidth));
        EXPECT_EQ (width, c.expectedWidth);
        EXPECT_EQ (height, 33);
    }
}

TEST_F (DropdownFixture, PopupBackgroundIsFramedWithTheRecordedStroke)
{
    // A 4-pixel frame drawn inside the edges: x = 2 and x = 97 fall in the stroke, while x = 6 and
    // x = 50 show the background fill.
    look.outlineThickness = 4.0f;
    juce::Image image (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 100, 60);
    }

    EXPECT_TRUE (sameColour (image.getPixelAt (2, 30), dropdownForeground));
    EXPECT_TRUE (sameColour (image.getPixelAt (97, 30), dropdownForeground));
    EXPECT_TRUE (sameColour (image.getPixelAt (6, 30), dropdownBackground));
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 30), dropdownBackground));
}

TEST_F (DropdownFixture, HighlightedItemTextIsATenthLargerAndGetsNoFill)
{
    const auto paintItem = [this] (bool highlighted)
    {
        juce::Image image (juce::Image::ARGB, 300, 40, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, {0, 0, 300, 40}, false, true, highlighted, false, false, "HIX", {}, nullptr,
                                nullptr);
        return image;
    };

    const auto normal = paintItem (false);
    const auto highlighted = paintItem (true);

    // The top-right corner stays transparent, so highlighting paints no background behind the
    // item.
    EXPECT_EQ (highlighted.getPixelAt (290, 2).getAlpha(), 0); // no highlight fill
    // Text 1.1 times larger covers about 1.1² ≈ 1.21 times the area, within ±0.05.
    EXPECT_NEAR (inkArea (highlighted) / inkArea (normal), 1.1f * 1.1f, 0.05f);
}

TEST_F (DropdownFixture, ItemTextStartsAtTheOffsetAndIsShortenedToItsArea)
{
    look.itemTextOffset = 10;
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, {0, 0, 200, 40}, false, true, false, false, false,
                                "A rather long preset name that cannot fit", {}, nullptr, nullptr);
    }

    // Nothing is drawn left of x = 9; ink from x = 9 onward allows one pixel of antialiasing
    // before the offset of 10.
    EXPECT_EQ (countInked (image, {0, 0, 9, 40}), 0);
    EXPECT_GT (countInked (image, {9, 0, 30, 40}), 0);
    // Shortened to 0.85 × 200 = 170 from x = 10: nothing reaches the right end.
    EXPECT_EQ (countInked (image, {182, 0, 18, 40}), 0);
}

// The checked column is the last 30 pixels, where a submenu arrow as wide as the 30-high item sits
// at the right end.
TEST_F (DropdownFixture, SubmenuItemsShowTheArrowAtTheRightEnd)
{
    const auto paintItem = [this] (bool hasSubMenu)
    {
        juce::Image image (juce::Image::ARGB, 210, 30, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, {0, 0, 210, 30}, false, true, false, false, hasSubMenu, "Factory", {}, nullptr,
                                nullptr);
        return image;
    };

    const juce::Rectangle<int> arrowColumn (180, 0, 30, 30);
    EXPECT_EQ (countInked (paintItem (false), arrowColumn), 0);
    EXPECT_GT (countInked (paintItem (true), arrowColumn), 10);
}
} // namespace SimpleDropdownLookTest
