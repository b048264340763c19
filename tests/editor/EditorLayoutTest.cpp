/*
 * Tests that EditorLayout turns an editor width into rectangles and font sizes for every child,
 * and that the editor applies them. The pure-layout tests check three things: exact values at the
 * default width of 600, containment and non-overlap across the widths table, and roughly
 * proportional scaling when the width doubles. controlsOf and disjointGroupsOf turn a layout into
 * named rectangles for those checks. The fixture tests resize a real editor through sizeForWidth
 * and compare each child's bounds with forSize. They also check that only real size changes write
 * the "width" user setting.
 */
#include "EditorTestFixture.h"

#include "editor/EditorLayout.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace Dovrel;

namespace EditorLayoutTest
{
using Named = std::pair<const char*, juce::Rectangle<int>>;

/** Every rectangle a child of the editor is placed in. */
std::vector<Named> controlsOf (const EditorLayout& l)
{
    // The order is part of the contract: the reference test matches these entries against its
    // expected array by index, and the scaling test pairs two layouts' entries by index.
    return {{"title", l.title},
            {"preset selector", l.presetSelector},
            {"settings button", l.settingsButton},
            {"low band", l.lowBand},
            {"mid band", l.midBand},
            {"high band", l.highBand},
            {"distortion", l.distortion},
            {"pre/post toggle", l.prePostToggle},
            {"speed", l.speed},
            {"depth", l.depth},
            {"noise", l.noise},
            {"in", l.in},
            {"out", l.out},
            {"mix", l.mix},
            {"oversampling", l.oversampling},
            {"low crossover", l.lowCrossover},
            {"high crossover", l.highCrossover}};
}

/** Groups of controls that lie side by side and must never cover one another. The right
    part deliberately reaches into the left one (the band displays' right margin lies
    under it), so bands and right-hand controls are not compared with each other. */
std::vector<std::vector<Named>> disjointGroupsOf (const EditorLayout& l)
{
    // The logo is a float rectangle; rounding it outward keeps any fractional overlap visible to
    // integer intersection. At 600 it becomes (376, 323, 221, 31), which still clears the
    // oversampling buttons ending at x 370.
    const auto logo = l.logo.getSmallestIntegerContainer();
    // The distortion zone is left out of every group because the pre/post toggle lies inside it
    // and would always intersect it.
    return {{{"title", l.title}, {"preset selector", l.presetSelector}, {"settings button", l.settingsButton}},
            {{"low band", l.lowBand}, {"mid band", l.midBand}, {"high band", l.highBand}},
            {{"speed", l.speed}, {"depth", l.depth}, {"noise", l.noise}, {"in", l.in}, {"out", l.out}, {"mix", l.mix}},
            {{"oversampling", l.oversampling}, {"logo", logo}},
            {{"low crossover", l.lowCrossover}, {"high crossover", l.highCrossover}}};
}

// The limits, the default, odd widths and widths whose divisions round differently.
const int widths[] = {350, 351, 433, 600, 601, 777, 999, 1000, 1333, 1499, 1500};

TEST (EditorLayout, AtTheDefaultWidthMatchesTheReferenceLayout)
{
    const auto l = EditorLayout::forWidth (600);
    // Entries follow controlsOf's order, since the loop below compares by position and uses these
    // names only for messages.
    const Named expected[] = {{"title", {17, 0, 163, 55}},
                              {"preset selector", {185, 19, 354, 25}},
                              {"settings button", {552, 16, 34, 29}},
                              {"low band", {17, 64, 86, 291}},
                              {"mid band", {103, 64, 86, 291}},
                              {"high band", {189, 64, 86, 291}},
                              {"distortion", {260, 55, 340, 189}},
                              {"pre/post toggle", {273, 70, 107, 19}},
                              {"speed", {260, 244, 68, 67}},
                              {"depth", {328, 244, 68, 67}},
                              {"noise", {396, 244, 68, 67}},
                              {"in", {476, 246, 112, 18}},
                              {"out", {476, 268, 112, 18}},
                              {"mix", {476, 290, 112, 19}},
                              {"oversampling", {257, 323, 113, 19}},
                              {"low crossover", {72, 328, 34, 16}},
                              {"high crossover", {158, 328, 34, 16}}};
    const auto actual = controlsOf (l);
    // Checked before the loop so a control added to controlsOf without a reference value stops the
    // test rather than reading past the array.
    ASSERT_EQ (actual.size(), std::size (expected));
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ (actual[i].second, expected[i].second) << expected[i].first;

    // The hint and logo come from float arithmetic, so they are compared per coordinate within
    // 0.01 rather than exactly.
    for (const auto& [name, rect, reference] : {std::tuple<const char*, juce::Rectangle<float>, juce::Rectangle<float>>{
                                                    "hint", l.hint, {17.14f, 347.67f, 565.71f, 9.18f}},
                                                {"logo", l.logo, {376.78f, 323.28f, 219.43f, 29.91f}}})
    {
        EXPECT_NEAR (rect.getX(), reference.getX(), 0.01f) << name;
        EXPECT_NEAR (rect.getY(), reference.getY(), 0.01f) << name;
        EXPECT_NEAR (rect.getWidth(), reference.getWidth(), 0.01f) << name;
        EXPECT_NEAR (rect.getHeight(), reference.getHeight(), 0.01f) << name;
    }

    EXPECT_FLOAT_EQ (l.titleFontHeight, 55.0f);
    EXPECT_NEAR (l.presetFontHeight, 17.24f, 0.01f);
    EXPECT_NEAR (l.dialFontHeight, 14.89f, 0.01f);
    EXPECT_NEAR (l.hintFontHeight, 9.00f, 0.01f);
    // Compared as a float to within a few ulps of -354/75, about -4.72.
    EXPECT_FLOAT_EQ (l.presetArrowOffset, -354.0f / 75.0f);
}

TEST (EditorLayout, EveryControlLiesInsideTheWindowAndNeighboursNeverOverlap)
{
    for (const int width : widths)
    {
        SCOPED_TRACE (width);
        const auto l = EditorLayout::forWidth (width);
        // The window height uses the same truncating cast that the applied test expects of
        // sizeForWidth, so a control reaching the last row still counts as inside.
        const juce::Rectangle<int> window (0, 0, width, (int) ((float) width / EditorLayout::aspectRatio));

        for (const auto& [name, rect] : controlsOf (l))
        {
            EXPECT_FALSE (rect.isEmpty()) << name;
            EXPECT_TRUE (window.contains (rect)) << name << " " << rect.toString();
        }
        for (const auto& [name, rect] : {std::pair{"hint", l.hint}, std::pair{"logo", l.logo}})
        {
            EXPECT_FALSE (rect.isEmpty()) << name;
            EXPECT_TRUE (window.toFloat().contains (rect)) << name << " " << rect.toString();
        }

        // Only pairs within one group are compared. The bands share exact borders (mid starts
        // where low ends), so this relies on rectangles that merely touch not counting as
        // intersecting.
        for (const auto& group : disjointGroupsOf (l))
            for (size_t i = 0; i < group.size(); ++i)
                for (size_t j = i + 1; j < group.size(); ++j)
                    EXPECT_FALSE (group[i].second.intersects (group[j].second))
                        << group[i].first << " / " << group[j].first;

        // The header row stays above everything else.
        for (const auto& header : {l.title, l.presetSelector, l.settingsButton})
        {
            EXPECT_LE (header.getBottom(), l.bands.getY());
            EXPECT_LE (header.getBottom(), l.distortion.getY());
        }

        // The bands fill the bands rectangle's width, one after the other, and the
        // crossover fields straddle the borders between them, inside their height.
        EXPECT_EQ (l.lowBand.getWidth() + l.midBand.getWidth() + l.highBand.getWidth(), l.bands.getWidth());
        // At 600: low runs 17 to 103 and mid 103 to 189, where high begins.
        EXPECT_EQ (l.midBand.getX(), l.lowBand.getRight());
        EXPECT_EQ (l.highBand.getX(), l.midBand.getRight());
        for (const auto& [field, border] :
             {std::pair{l.lowCrossover, l.midBand.getX()}, std::pair{l.highCrossover, l.highBand.getX()}})
        {
            // Strict on both sides: at 600 the low field spans 72 to 106 across the border at 103,
            // and the high field spans 158 to 192 across 189.
            EXPECT_LT (field.getX(), border);
            EXPECT_GT (field.getRight(), border);
            EXPECT_LT (field.getBottom(), l.bands.getBottom());
            EXPECT_GT (field.getY(), l.bands.getY());
        }

        // The toggle lies on the distortion zone; dials and text sliders below it.
        EXPECT_TRUE (l.distortion.contains (l.prePostToggle));
        // Greater-or-equal because the dials may start exactly at the zone's bottom; at 600 the
        // distortion ends at 55 + 189 = 244, where speed begins.
        for (const auto& below : {l.speed, l.depth, l.noise, l.in, l.out, l.mix, l.oversampling})
            EXPECT_GE (below.getY(), l.distortion.getBottom());
    }
}

// All three pairs have a scale of exactly 2. Rectangles may drift by up to 4 pixels and fonts and
// float widths by up to 2.
TEST (EditorLayout, TwiceTheWidthGivesTwiceTheLayoutUpToRounding)
{
    // Each step truncates toward zero, so doubled small layouts may differ from the large
    // one by a few pixels, never by a proportion.
    for (const auto& [small, large] : {std::pair{350, 700}, std::pair{600, 1200}, std::pair{750, 1500}})
    {
        SCOPED_TRACE (small);
        const auto a = controlsOf (EditorLayout::forWidth (small));
        const auto b = controlsOf (EditorLayout::forWidth (large));
        const auto scale = (float) large / (float) small;

        for (size_t i = 0; i < a.size(); ++i)
        {
            // Multiplying a rectangle scales its position and its size alike.
            const auto scaled = a[i].second.toFloat() * scale;
            const auto& actual = b[i].second;
            EXPECT_NEAR ((float) actual.getX(), scaled.getX(), 4.0f) << a[i].first;
            EXPECT_NEAR ((float) actual.getY(), scaled.getY(), 4.0f) << a[i].first;
            EXPECT_NEAR ((float) actual.getWidth(), scaled.getWidth(), 4.0f) << a[i].first;
            EXPECT_NEAR ((float) actual.getHeight(), scaled.getHeight(), 4.0f) << a[i].first;
        }

        const auto fa = EditorLayout::forWidth (small);
        const auto fb = EditorLayout::forWidth (large);
        EXPECT_NEAR (fb.titleFontHeight, fa.titleFontHeight * scale, 2.0f);
        EXPECT_NEAR (fb.dialFontHeight, fa.dialFontHeight * scale, 2.0f);
        EXPECT_NEAR (fb.hint.getWidth(), fa.hint.getWidth() * scale, 2.0f);
        EXPECT_NEAR (fb.logo.getWidth(), fa.logo.getWidth() * scale, 2.0f);
    }
}

// An empty subclass, so these tests run under their own suite name with the editor fixture's
// open().
class EditorLayoutApplied : public EditorTestFixture
{
};

// For each width the editor is resized and every child's bounds must equal forSize for that same
// size. Both distortion sections share one rectangle, and the settings panel and wash cover the
// whole editor.
TEST_F (EditorLayoutApplied, TheEditorPlacesItsChildrenExactlyAsTheLayoutSays)
{
    auto& e = open();
    for (const int width : widths)
    {
        SCOPED_TRACE (width);
        const auto size = DovrelAudioProcessorEditor::sizeForWidth (width);
        e.setSize (size.x, size.y);
        const auto expected = EditorLayout::forSize (size.x, size.y);
        // The height must be the width divided by aspectRatio, truncated, matching the window the
        // pure-layout test checks against.
        EXPECT_EQ (size.y, (int) ((float) width / EditorLayout::aspectRatio));

        const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
            {&e.titleLabel, expected.title},
            {&e.presetSelector, expected.presetSelector},
            {&e.settingsButton, expected.settingsButton},
            {&e.lowBand, expected.lowBand},
            {&e.midBand, expected.midBand},
            {&e.highBand, expected.highBand},
            {&e.preDistortionSection, expected.distortion},
            {&e.postDistortionSection, expected.distortion},
            {&e.prePostToggle, expected.prePostToggle},
            {&e.speedSlider, expected.speed},
            {&e.depthSlider, expected.depth},
            {&e.noiseSlider, expected.noise},
            {&e.inSlider, expected.in},
            {&e.outSlider, expected.out},
            {&e.mixSlider, expected.mix},
            {&e.oversampleButtons, expected.oversampling},
            {&e.lowCrossoverLabel, expected.lowCrossover},
            {&e.highCrossoverLabel, expected.highCrossover},
            {&e.settingsPanel, e.getLocalBounds()},
            {&e.wash, e.getLocalBounds()}};
        for (const auto& [child, rect] : placed)
            EXPECT_EQ (child->getBounds(), rect) << child->getName();

        // The hint and logo are not child components, so the layout the editor keeps is compared
        // instead; exact equality holds because both come from forSize with the same size.
        const auto& applied = e.getLayout();
        EXPECT_EQ (applied.hint, expected.hint);
        EXPECT_EQ (applied.logo, expected.logo);
        // Font heights and the arrow offset must reach the widgets themselves, not just the
        // layout.
        EXPECT_FLOAT_EQ (e.titleLabel.getFont().getHeight(), expected.titleFontHeight);
        EXPECT_FLOAT_EQ (e.speedSlider.look.font.getHeight(), expected.dialFontHeight);
        EXPECT_FLOAT_EQ (e.presetSelector.buttonLook.font.getHeight(), expected.presetFontHeight);
        EXPECT_FLOAT_EQ (e.presetSelector.arrowOffset, expected.presetArrowOffset);
    }
}

TEST_F (EditorLayoutApplied, EverySizeChangeIsStoredAsTheWidthAndLayingOutAloneStoresNothing)
{
    auto& e = open();
    auto* settings = e.preferences.getUserSettings();
    // Opening at 600 writes the width, so storage happens on the first layout too.
    EXPECT_EQ (settings->getIntValue ("width"), 600); // the opening size is stored too

    for (const int width : {350, 777, 1500})
    {
        const auto size = DovrelAudioProcessorEditor::sizeForWidth (width);
        e.setSize (size.x, size.y);
        // Each setSize to a new width overwrites the stored value with that width.
        EXPECT_EQ (settings->getIntValue ("width"), width);
    }

    // A layout pass without a size change (as a look change triggers) keeps the stored value.
    settings->setValue ("width", 999);
    // The editor is still 1500 wide here, so if a plain layout pass stored the width, the planted
    // 999 would become 1500.
    e.resized();
    EXPECT_EQ (settings->getIntValue ("width"), 999);
}
} // namespace EditorLayoutTest
