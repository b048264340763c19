/*
 * Loads each icon's path data into a juce::Path and checks what the editor relies on when it draws
 * them. The icons table, built by OV_ICON, pairs each byte array with its expected box and
 * sub-path count. The first test runs every entry through load and countSubPaths, checking
 * winding, the first and last byte, matching sub-path counts and, where a box is given, the
 * bounds. The remaining tests probe single points with Path::contains to pin each glyph's shape.
 */
#include <gtest/gtest.h>

#include "include_OV_Components.h"
#include "PathData/DovrelPathData.h"

namespace PathDataTest
{
// Builds each icon into a fresh, empty path, so no earlier data can mix into the result.
juce::Path load (const unsigned char* data, size_t size)
{
    juce::Path path;
    path.loadPathFromData (data, size);
    return path;
}

struct SubPaths
{
    int started = 0;
    int closed = 0;
};

// Walks every element once and counts sub-path starts and closes separately; the test wants both
// equal to the table's figure, so a sub-path left open shows up as the closed count falling short.
SubPaths countSubPaths (const juce::Path& path)
{
    SubPaths result;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++result.started;
        else if (it.elementType == juce::Path::Iterator::closePath)
            ++result.closed;
    }

    return result;
}

struct Icon
{
    const char* name;
    const unsigned char* data;
    size_t size;
    juce::Rectangle<float> bounds; // empty: only its proportions are free
    int subPaths;
};

// Stringizes the array expression for SCOPED_TRACE and takes sizeof; sizeof gives the byte count
// only because each argument is an array, not a pointer.
#define OV_ICON(data, x, y, w, h, subPaths)                                                                            \
    Icon                                                                                                               \
    {                                                                                                                  \
#data, data, sizeof(data), {x, y, w, h }, subPaths                                                             \
    }

// The vxLogoPathData entry has a zero-sized box, so here only its sub-path count is checked; its
// proportions are tested further down.
const Icon icons[] = {
    OV_ICON (OV::PathDatas::settingsButton, 0.0f, 0.0f, 24.2f, 24.2f, 2),
    OV_ICON (OV::arrows, 0.0f, 0.0f, 11.2f, 12.5f, 2),
    OV_ICON (OV::presetArrowsPathData, 0.0f, -0.2f, 5.2f, 8.7f, 1),
    OV_ICON (OV::menuArrowPathData, 0.0f, -0.2f, 5.2f, 8.7f, 1),
    OV_ICON (OV::fullLogoPathData, 0.0f, 0.0f, 125.6f, 34.5f, 3),
    OV_ICON (OV::waveOnlyPathData, 0.0f, 0.0f, 125.6f, 34.5f, 1),
    OV_ICON (expansionPathData, 0.0f, 0.0f, 22.0f, 10.0f, 3),
    OV_ICON (compressionPathData, 0.0f, 0.0f, 22.0f, 10.0f, 3),
    OV_ICON (vxLogoPathData, 0.0f, 0.0f, 0.0f, 0.0f, 2),
};

#undef OV_ICON

TEST (PathData, EveryIconLoadsIntoItsBoxWithClosedSubPathsAndNonZeroWinding)
{
    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.name);
        const auto path = load (icon.data, icon.size);
        const auto bounds = path.getBounds();

        ASSERT_FALSE (path.isEmpty());
        EXPECT_TRUE (path.isUsingNonZeroWinding());
        // Pins the first and last byte of every array, so a truncated or padded array fails here.
        EXPECT_EQ (icon.data[0], 'n');
        EXPECT_EQ (icon.data[icon.size - 1], 'e');

        const auto subPaths = countSubPaths (path);
        EXPECT_EQ (subPaths.started, icon.subPaths);
        EXPECT_EQ (subPaths.closed, icon.subPaths);

        // Each edge must lie within 1e-4 of the table's box; right and bottom are compared instead
        // of width and height, so the far edges are checked directly.
        if (!icon.bounds.isEmpty())
        {
            EXPECT_NEAR (bounds.getX(), icon.bounds.getX(), 1.0e-4f);
            EXPECT_NEAR (bounds.getY(), icon.bounds.getY(), 1.0e-4f);
            EXPECT_NEAR (bounds.getRight(), icon.bounds.getRight(), 1.0e-4f);
            EXPECT_NEAR (bounds.getBottom(), icon.bounds.getBottom(), 1.0e-4f);
        }
    }
}

TEST (PathData, GearHasAnOpenHoleInsideAToothedRing)
{
    const auto gear = load (OV::PathDatas::settingsButton, sizeof (OV::PathDatas::settingsButton));
    const auto centre = gear.getBounds().getCentre();

    EXPECT_FALSE (gear.contains (centre));                          // the hole stays open
    EXPECT_TRUE (gear.contains (centre.translated (0.0f, 7.0f)));   // the ring
    EXPECT_TRUE (gear.contains (centre.translated (0.0f, -11.5f))); // a tooth on top

    // Between two teeth, at the teeth's height, there is nothing.
    const auto between = centre.getPointOnCircumference (11.5f, juce::MathConstants<float>::pi / 8.0f);
    // getPointOnCircumference measures the angle clockwise from straight up, so pi / 8 puts this
    // point 22.5 degrees right of the top tooth probed above, at the same 11.5 radius.
    EXPECT_FALSE (gear.contains (between));
}

TEST (PathData, ComboArrowsPointUpAboveAndDownBelow)
{
    // The box is 11.2 by 12.5, so x = 5.6 is its centre column and y = 6.25 half its height; at y
    // = 1.0 and 11.5 only the centre is filled, not x = 1.0.
    const auto arrows = load (OV::arrows, sizeof (OV::arrows));

    // Each triangle is narrow at its tip and wide at its base.
    EXPECT_TRUE (arrows.contains (5.6f, 1.0f));
    EXPECT_FALSE (arrows.contains (1.0f, 1.0f));
    EXPECT_TRUE (arrows.contains (3.0f, 4.8f));
    EXPECT_TRUE (arrows.contains (3.0f, 7.7f));
    EXPECT_TRUE (arrows.contains (5.6f, 11.5f));
    EXPECT_FALSE (arrows.contains (1.0f, 11.5f));
    EXPECT_FALSE (arrows.contains (5.6f, 6.25f)); // a gap between them
}

TEST (PathData, PresetAndMenuArrowsAreTheSameRightPointingTriangle)
{
    const auto preset = load (OV::presetArrowsPathData, sizeof (OV::presetArrowsPathData));
    const auto menu = load (OV::menuArrowPathData, sizeof (OV::menuArrowPathData));

    EXPECT_TRUE (preset == menu);
    // The box runs from -0.2 to 8.5 in y, so 4.15 is its vertical middle: near the right edge only
    // the middle is filled, while near the left edge both ends are.
    EXPECT_TRUE (preset.contains (4.2f, 4.15f));
    EXPECT_FALSE (preset.contains (4.2f, 0.5f));
    EXPECT_TRUE (preset.contains (0.8f, 1.5f));
    EXPECT_TRUE (preset.contains (0.8f, 6.8f));
}

TEST (PathData, WaveRegistersWithTheFullLogoAndLeavesTwoDiscsToTheAccent)
{
    const auto full = load (OV::fullLogoPathData, sizeof (OV::fullLogoPathData));
    const auto wave = load (OV::waveOnlyPathData, sizeof (OV::waveOnlyPathData));

    // Both are fitted into the same rectangle on their own bounds: equal bounds register.
    EXPECT_EQ (full.getBounds(), wave.getBounds());

    // Samples the centre of each half-unit cell: 251 columns from 0.25 to 125.25 by 69 rows from
    // 0.25 to 34.25, 17319 points; 0.25 and 0.5 are exact in float, so the steps do not drift.
    int waveInside = 0, waveOutsideFull = 0, accentOnly = 0;
    for (float y = 0.25f; y < 34.5f; y += 0.5f)
        for (float x = 0.25f; x < 125.6f; x += 0.5f)
        {
            const auto inWave = wave.contains (x, y);
            const auto inFull = full.contains (x, y);
            waveInside += inWave ? 1 : 0;
            waveOutsideFull += inWave && !inFull ? 1 : 0;
            accentOnly += inFull && !inWave ? 1 : 0;
        }

    // Over 1000 hits shows the grid reaches the wave, no wave point may lie outside the full logo,
    // and over 300 points must be left to the full logo alone.
    EXPECT_GT (waveInside, 1000);
    EXPECT_EQ (waveOutsideFull, 0);
    EXPECT_GT (accentOnly, 300);
}

TEST (PathData, ExpansionArrowsPointApartAndCompressionArrowsTogether)
{
    const auto expansion = load (expansionPathData, sizeof (expansionPathData));
    const auto compression = load (compressionPathData, sizeof (compressionPathData));

    EXPECT_EQ (expansion.getBounds(), compression.getBounds());

    // The heads are wide, the shafts thin: near the outer ends only the expansion glyph
    // is wide, near the centre line only the compression glyph is.
    struct Probe
    {
        float x, y;
        bool inExpansion, inCompression;
    };

    for (const auto& p :
         {Probe{3.5f, 3.0f, true, false}, Probe{18.5f, 7.0f, true, false}, Probe{6.0f, 3.2f, false, true},
          Probe{16.0f, 6.8f, false, true}, Probe{11.0f, 0.5f, true, true}, Probe{2.0f, 5.0f, true, true}})
    {
        SCOPED_TRACE (juce::String (p.x) + ", " + juce::String (p.y));
        EXPECT_EQ (expansion.contains (p.x, p.y), p.inExpansion);
        EXPECT_EQ (compression.contains (p.x, p.y), p.inCompression);
    }
}

TEST (PathData, ProductMarkIsAWideMarkOfTwoLetters)
{
    // Its table box is empty, so the probes are fractions of its own bounds: 24% across and 15%
    // down must be empty, 72% across at half height filled.
    const auto mark = load (vxLogoPathData, sizeof (vxLogoPathData));
    const auto bounds = mark.getBounds();

    EXPECT_GT (bounds.getWidth(), 1.5f * bounds.getHeight());
    EXPECT_LT (bounds.getWidth(), 3.0f * bounds.getHeight());

    // The V is open at the top centre of its half; the X is solid where its bars cross.
    const auto y = bounds.getY();
    const auto h = bounds.getHeight();
    EXPECT_FALSE (mark.contains (bounds.getX() + 0.24f * bounds.getWidth(), y + 0.15f * h));
    EXPECT_TRUE (mark.contains (bounds.getX() + 0.72f * bounds.getWidth(), y + 0.5f * h));
}
} // namespace PathDataTest
