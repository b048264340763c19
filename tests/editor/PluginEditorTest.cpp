/*
 * Drives the plugin editor through EditorTestFixture, which opens it over a processor, sets
 * parameters as a host would and paints it into images. Layout tests compare child bounds at
 * chosen widths. State tests change parameters, preferences, modifier keys or restored processor
 * state, then call timerCallback by hand for the editor's next tick and check what follows. Paint
 * tests compare pixels with sameArea and countPixels. Preferences written by storePreference
 * before open() are read when the editor is built, and pump delivers queued messages wherever a
 * click or selection is answered asynchronously.
 */
#include "EditorTestFixture.h"
#include "TestPictures.h"

#include "HostRecorder.h"
#include "MouseEvents.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PluginEditorTest
{
// Compares exact pixel values over the area and stops at the first difference; an empty area
// compares equal.
bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Counts only exact colour matches, so blended edge pixels of glyphs are not counted.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;
    return count;
}

// Runs the message loop for the given time so that asynchronous clicks, selections and attachment
// updates arrive before the checks.
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

class PluginEditorTest : public EditorTestFixture
{
protected:
    // Writes through a separate PreferencesManager and saves at once, so an editor opened
    // afterwards reads the value.
    void storePreference (const juce::String& key, const juce::var& value)
    {
        OV::PreferencesManager preferences;
        preferences.getUserSettings()->setValue (key, value);
        preferences.saveIfNeeded();
    }

    // Reads through a new manager rather than the editor's, so it sees what has been saved.
    juce::String storedPreference (const juce::String& key)
    {
        OV::PreferencesManager preferences;
        return preferences.getUserSettings()->getValue (key);
    }

    // The id must name a parameter of the tree; the returned pointer is dereferenced as it is.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }

    // Gives the raw value in the parameter's own range, not the normalised 0 to 1 value.
    float valueOf (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    /** A release of the left button at a point of the editor, as JUCE delivers it to mouseUp. */
    void releaseAt (juce::Point<int> position) { editor->mouseUp (mouseEventAt (*editor, position.toFloat())); }
};

// --- Size and layout ---------------------------------------------------------------

TEST_F (PluginEditorTest, OpensAtTheStoredWidthOrTheDefault)
{
    struct Case
    {
        const char* stored; // nullptr: no preference at all
        int width, height;
    };
    // Heights follow the width at a fixed aspect ratio; 120 and 90000 are pulled into the range
    // 350 to 1500, while a negative or non-numeric width falls back to the default of 600.
    const Case cases[] = {{nullptr, 600, 361}, {"1000", 1000, 602},  {"350", 350, 210}, {"1500", 1500, 903},
                          {"120", 350, 210},   {"90000", 1500, 903}, {"-5", 600, 361},  {"wide", 600, 361}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored == nullptr ? "none" : c.stored);
        if (c.stored != nullptr)
            storePreference ("width", c.stored);
        open();
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        // Each case must start with no stored width, so the editor is destroyed and the
        // preferences file deleted; otherwise the case without a preference would read a leftover
        // value.
        editor.reset();
        home.getPreferencesFile().deleteFile();
    }
}

TEST_F (PluginEditorTest, ResizingStoresTheWidthForTheNextOpening)
{
    // setSize alone stores the width, which is checked while the editor is still open.
    open().setSize (800, 481);
    EXPECT_EQ (storedPreference ("width"), "800");
    editor.reset();
    open();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 800, 481));
}

TEST_F (PluginEditorTest, TheConstrainerRefusesWidthsOutsideTheLimitsAndKeepsTheAspectRatio)
{
    open();
    struct Case
    {
        int requestedWidth, requestedHeight, width, height;
    };
    // 200 is below the lower limit and 2000 above the upper one, so both are clamped; the height
    // may differ by 1 because it is rounded to whole pixels.
    for (const auto& c : {Case{200, 120, 350, 211}, Case{2000, 1205, 1500, 904}, Case{1000, 602, 1000, 602}})
    {
        editor->setBoundsConstrained ({0, 0, c.requestedWidth, c.requestedHeight});
        EXPECT_EQ (editor->getWidth(), c.width) << c.requestedWidth;
        EXPECT_NEAR (editor->getHeight(), c.height, 1) << c.requestedWidth;
    }
}

TEST_F (PluginEditorTest, ChildrenAtTheDefaultSize)
{
    auto& e = open();
    ASSERT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 600, 361));

    struct Case
    {
        const char* name;
        juce::Component& child;
        juce::Rectangle<int> bounds;
    };
    // At 600 by 361 the three bands sit edge to edge, 86 pixels each from x = 17. Both distortion
    // sections share one rectangle because only one is shown, and the settings panel covers the
    // whole window.
    const Case cases[] = {
        {"title", e.titleLabel, {17, 0, 163, 55}},
        {"preset selector", e.presetSelector, {185, 19, 354, 25}},
        {"settings button", e.settingsButton, {552, 16, 34, 29}},
        {"settings panel", e.settingsPanel, {0, 0, 600, 361}},
        {"low band", e.lowBand, {17, 64, 86, 291}},
        {"mid band", e.midBand, {103, 64, 86, 291}},
        {"high band", e.highBand, {189, 64, 86, 291}},
        {"pre distortion", e.preDistortionSection, {260, 55, 340, 189}},
        {"post distortion", e.postDistortionSection, {260, 55, 340, 189}},
        {"pre/post toggle", e.prePostToggle, {273, 70, 107, 19}},
        {"speed", e.speedSlider, {260, 244, 68, 67}},
        {"depth", e.depthSlider, {328, 244, 68, 67}},
        {"noise", e.noiseSlider, {396, 244, 68, 67}},
        {"in", e.inSlider, {476, 246, 112, 18}},
        {"out", e.outSlider, {476, 268, 112, 18}},
        {"mix", e.mixSlider, {476, 290, 112, 19}},
        {"oversampling", e.oversampleButtons, {257, 323, 113, 19}},
        {"low crossover", e.lowCrossoverLabel, {72, 328, 34, 16}},
        {"high crossover", e.highCrossoverLabel, {158, 328, 34, 16}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.child.getBounds(), c.bounds) << c.name;

    const auto& layout = e.getLayout();
    struct FloatCase
    {
        const char* name;
        juce::Rectangle<float> actual, expected;
    };
    // hint and logo are float rectangles of the layout, so each edge is compared within 0.01.
    for (const auto& c : {FloatCase{"hint", layout.hint, {17.14f, 347.67f, 565.71f, 9.18f}},
                          FloatCase{"logo", layout.logo, {376.78f, 323.28f, 219.43f, 29.91f}}})
    {
        EXPECT_NEAR (c.actual.getX(), c.expected.getX(), 0.01f) << c.name;
        EXPECT_NEAR (c.actual.getY(), c.expected.getY(), 0.01f) << c.name;
        EXPECT_NEAR (c.actual.getWidth(), c.expected.getWidth(), 0.01f) << c.name;
        EXPECT_NEAR (c.actual.getHeight(), c.expected.getHeight(), 0.01f) << c.name;
    }
    EXPECT_EQ (layout.title, e.titleLabel.getBounds());

    EXPECT_FLOAT_EQ (e.titleLabel.getFont().getHeight(), 55.0f);
    EXPECT_NEAR (e.presetSelector.dropdownLook.labelFont.getHeight(), 17.24f, 0.01f);
    EXPECT_NEAR (e.presetSelector.buttonLook.font.getHeight(), 17.24f, 0.01f);
    EXPECT_NEAR (e.speedSlider.look.font.getHeight(), 14.89f, 0.01f);
    EXPECT_NEAR (layout.hintFontHeight, 9.00f, 0.01f);
    EXPECT_FLOAT_EQ (e.speedSlider.look.sizeDivisor, 1.76f);
    // The arrow offset is the selector's 354-pixel width divided by 75, negated.
    EXPECT_FLOAT_EQ (e.presetSelector.arrowOffset, -354.0f / 75.0f);
}

TEST_F (PluginEditorTest, BandsAtAThousandPixelsWideGiveTheRemainderToTheHighBand)
{
    storePreference ("width", 1000);
    auto& e = open();
    // At 1000 wide the bands share 430 pixels: 430 / 3 gives 143 each for the low and mid bands,
    // and the high band takes the remaining 144.
    EXPECT_EQ (e.lowBand.getBounds(), juce::Rectangle<int> (29, 107, 143, 484));
    EXPECT_EQ (e.midBand.getBounds(), juce::Rectangle<int> (172, 107, 143, 484));
    EXPECT_EQ (e.highBand.getBounds(), juce::Rectangle<int> (315, 107, 144, 484));
}

TEST_F (PluginEditorTest, EveryWidthKeepsTheBandsTogetherAndEveryChildInTheWindow)
{
    auto& e = open();
    for (int width = DovrelAudioProcessorEditor::minimumWidth; width <= DovrelAudioProcessorEditor::maximumWidth;
         width += 7)
    {
        // Each width gets the height sizeForWidth pairs with it, as the window would have after a
        // resize.
        const auto size = DovrelAudioProcessorEditor::sizeForWidth (width);
        e.setSize (size.x, size.y);
        const auto& layout = e.getLayout();
        // The band widths must add up exactly to the band area and the bands must touch, so
        // rounding can leave neither a gap nor an overlap.
        EXPECT_EQ (layout.lowBand.getWidth() + layout.midBand.getWidth() + layout.highBand.getWidth(),
                   layout.bands.getWidth())
            << width;
        EXPECT_EQ (layout.midBand.getX(), layout.lowBand.getRight()) << width;
        EXPECT_EQ (layout.highBand.getX(), layout.midBand.getRight()) << width;
        // Every child, hidden overlays included, must lie inside the window and have a non-zero
        // size at each width.
        for (auto* child : e.getChildren())
        {
            EXPECT_TRUE (e.getLocalBounds().contains (child->getBounds())) << width << " " << child->getName();
            EXPECT_FALSE (child->getBounds().isEmpty()) << width << " " << child->getName();
        }
    }
}

// --- Band count, global bypass ------------------------------------------------------

TEST_F (PluginEditorTest, TheBandCountDecidesWhichBandsTakeClicksAndWhichFieldsAreWashed)
{
    auto& e = open();
    // The reference image is painted at the band count the editor opens with; the 3-band case must
    // match it in both crossover fields.
    const auto allBands = paintToImage (e);
    struct Case
    {
        int numBands;
        bool midActive, highActive;
    };
    // The low band is active at any count; the mid band and low crossover label need at least 2
    // bands, the high band and high crossover label need 3.
    for (const auto& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}})
    {
        SCOPED_TRACE (c.numBands);
        setFromHost ("numBands", (float) c.numBands);
        EXPECT_EQ (e.getNumBands(), c.numBands);

        EXPECT_TRUE (e.lowBand.bandActive);
        EXPECT_EQ (e.midBand.bandActive, c.midActive);
        EXPECT_EQ (e.highBand.bandActive, c.highActive);

        bool self = false, children = false;
        e.lowBand.getInterceptsMouseClicks (self, children);
        EXPECT_TRUE (self && children);
        e.midBand.getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self && children, c.midActive);
        e.highBand.getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self && children, c.highActive);
        // For the crossover labels only the label's own clicks are checked, not its children's.
        e.lowCrossoverLabel.getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, c.midActive);
        e.highCrossoverLabel.getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, c.highActive);

        // A washed field looks different from the same field with all bands in use.
        const auto image = paintToImage (e);
        EXPECT_EQ (sameArea (image, allBands, e.getLayout().lowCrossover), c.midActive);
        EXPECT_EQ (sameArea (image, allBands, e.getLayout().highCrossover), c.highActive);
    }
}

TEST_F (PluginEditorTest, AClickOnTheTitleTogglesTheGlobalBypassAsAGesture)
{
    auto& e = open();
    HostRecorder recorder (parameter ("bypassAll"));
    const auto title = e.getLayout().title;

    // releaseAt calls mouseUp directly with no press before it, so the title responds to the
    // release alone.
    releaseAt (title.getCentre());
    EXPECT_EQ (valueOf ("bypassAll"), 1.0f);
    EXPECT_TRUE (e.getIsBypassed());

    // juce::Rectangle::contains treats the left and top edges as inside and the right and bottom
    // edges as outside.
    releaseAt (title.getTopLeft()); // left and top edges belong to the title
    EXPECT_EQ (valueOf ("bypassAll"), 0.0f);
    EXPECT_FALSE (e.getIsBypassed());

    // Neither this release nor the one on the logo changes the parameter or adds events to the
    // recorder.
    releaseAt (title.getBottomRight()); // right and bottom edges do not
    releaseAt (e.getLayout().logo.getCentre().toInt());
    EXPECT_EQ (valueOf ("bypassAll"), 0.0f);

    // A host in touch or latch automation records each click as the user's move.
    EXPECT_EQ (recorder.events, (std::vector<std::string>{"begin", "value", "end", "begin", "value", "end"}));
}

TEST_F (PluginEditorTest, BypassWashesTheWindowButKeepsTheTitle)
{
    auto& e = open();
    // Two paints in a row must match, so any later difference comes from the bypass and not from
    // an incomplete first paint.
    const auto first = paintToImage (e);
    const auto normal = paintToImage (e);
    EXPECT_TRUE (sameArea (first, normal, e.getLocalBounds())); // the first paint is complete
    setFromHost ("bypassAll", 1.0f);
    ASSERT_TRUE (e.getIsBypassed());
    const auto bypassed = paintToImage (e);

    const auto background = e.themes.current().background;
    // Two pixels in from the bottom-right corner only background is drawn; the theme tests read
    // the painted background at this same pixel.
    const auto corner = juce::Point<int> (e.getWidth() - 2, e.getHeight() - 2);
    EXPECT_EQ (normal.getPixelAt (corner.x, corner.y), background); // nothing but background there
    EXPECT_FALSE (sameArea (normal, bypassed, e.getLayout().lowBand));
    EXPECT_FALSE (sameArea (normal, bypassed, e.getLayout().distortion));
    // The title is drawn again above the wash, so its letters keep the full text colour,
    // while the band displays lose theirs.
    const auto text = e.themes.current().text;
    const auto title = e.getLayout().title;
    EXPECT_GT (countPixels (normal, title, text), 500);
    // The title may lose up to a tenth of its text-coloured pixels under bypass, while the low
    // band must lose every one of them.
    EXPECT_GE (countPixels (bypassed, title, text), countPixels (normal, title, text) * 9 / 10);
    EXPECT_GT (countPixels (normal, e.getLayout().lowBand, text), 500);
    EXPECT_EQ (countPixels (bypassed, e.getLayout().lowBand, text), 0);

    // Clearing bypass must restore the first image pixel for pixel.
    setFromHost ("bypassAll", 0.0f);
    EXPECT_TRUE (sameArea (normal, paintToImage (e), e.getLocalBounds()));
}

// --- Modifier keys, frame rate ------------------------------------------------------

TEST_F (PluginEditorTest, ModifierKeysSwitchTheBandDisplaysWithinOneTickAndBack)
{
    auto& e = open();
    juce::ModifierKeys held;
    // Replaces the editor's modifier source so the test chooses the keys; each timerCallback reads
    // them once.
    e.readModifiers = [&held] { return held; };
    const std::array<ThresholdSlider*, 3> bands{&e.lowBand, &e.midBand, &e.highBand};

    held = juce::ModifierKeys::shiftModifier;
    e.timerCallback();
    for (auto* band : bands)
    {
        EXPECT_FALSE (band->thresholdSlider.isEnabled());
        EXPECT_TRUE (band->gainSlider.isVisible());
    }

    // The mid band's thresholds are set to 0.2 and 0.7 before linking, so its gap must be 0.7 -
    // 0.2 = 0.5.
    setFromHost ("thresholdBottomMid", 0.2f);
    setFromHost ("thresholdTopMid", 0.7f);
    held = juce::ModifierKeys::commandModifier;
    e.timerCallback();
    for (auto* band : bands)
    {
        EXPECT_TRUE (band->thresholdSlider.isEnabled());
        EXPECT_FALSE (band->gainSlider.isVisible());
        EXPECT_TRUE (band->thresholdsLinked);
        // Linking records the distance between the two thumbs at the moment the link starts.
        EXPECT_DOUBLE_EQ (band->linkedGap, band->thresholdSlider.getMaxValue() - band->thresholdSlider.getMinValue());
    }
    EXPECT_NEAR (e.midBand.linkedGap, 0.5, 1e-6);

    // Alt drops the per-band link and links the equivalent thresholds of all bands instead.
    held = juce::ModifierKeys::altModifier;
    e.timerCallback();
    for (auto* band : bands)
    {
        EXPECT_FALSE (band->thresholdsLinked);
        EXPECT_TRUE (band->equalThresholdsLinked);
    }

    // With no keys held every mode is cleared and the threshold sliders are enabled again.
    held = {};
    e.timerCallback();
    for (auto* band : bands)
    {
        EXPECT_TRUE (band->thresholdSlider.isEnabled());
        EXPECT_FALSE (band->gainSlider.isVisible());
        EXPECT_FALSE (band->thresholdsLinked);
        EXPECT_FALSE (band->equalThresholdsLinked);
    }
}

TEST_F (PluginEditorTest, TheFrameRateChoiceReachesTheTimerAndTheMeters)
{
    auto& e = open();
    // 1000 / 60 is 16 in integer division, so the timer runs every 16 ms.
    EXPECT_EQ (e.getTimerInterval(), 1000 / 60);
    const auto holdAt60 = e.lowBand.inputMeter.hold.get();

    struct Case
    {
        int id, rate;
    };
    // Ids 1, 2 and 3 choose 30, 60 and 144 frames per second. Going from 144 down to 30 checks
    // that each rate is scaled from the values for 60, not from the rate before.
    for (const auto& c : {Case{3, 144}, Case{1, 30}, Case{2, 60}})
    {
        e.settingsPanel.frameRateBox.setSelectedId (c.id, juce::sendNotificationSync);
        // The chosen rate takes effect at the next tick, not when it is selected.
        e.timerCallback();
        EXPECT_EQ (e.getFrameRate(), c.rate);
        EXPECT_EQ (e.getTimerInterval(), 1000 / c.rate);
        for (auto* band : {&e.lowBand, &e.midBand, &e.highBand})
        {
            // The meter hold scales by rate / 60 in integer arithmetic; at 144 the timer interval
            // is 1000 / 144 = 6 ms.
            EXPECT_EQ (band->inputMeter.hold.get(), holdAt60 * c.rate / 60) << c.rate;
            EXPECT_EQ (band->outputMeter.hold.get(), holdAt60 * c.rate / 60) << c.rate;
        }
    }
}

TEST_F (PluginEditorTest, AStoredFrameRateTakesOverAtTheFirstTicks)
{
    storePreference ("fps", 3);
    auto& e = open();
    pump (50); // the panel's asynchronous selection
    // Only after the queued selection has arrived does a tick switch to 144.
    e.timerCallback();
    EXPECT_EQ (e.getFrameRate(), 144);
    EXPECT_EQ (e.getTimerInterval(), 1000 / 144);
}

// --- Themes -------------------------------------------------------------------------

TEST_F (PluginEditorTest, AChosenThemeReachesTheWholeEditorAtItsNextPaint)
{
    auto& e = open();
    for (int id : {1, 5, 9})
    {
        // Theme ids count from 1 and the theme list from 0, so id 9 is index 8.
        e.settingsPanel.themeBox.setSelectedId (id, juce::sendNotificationSync);
        ASSERT_EQ (e.themes.getCurrentIndex(), id - 1);
        const auto& theme = e.themes.getThemes()[(size_t) id - 1];
        const auto image = paintToImage (e);

        EXPECT_EQ (image.getPixelAt (e.getWidth() - 2, e.getHeight() - 2), theme.background) << id;
        EXPECT_EQ (e.titleLabel.findColour (juce::Label::textColourId), theme.text) << id;
        EXPECT_EQ (e.speedSlider.look.valueColour, theme.accent) << id;
        EXPECT_EQ (e.speedSlider.look.inactiveValueColour, theme.dimmed) << id;
        EXPECT_EQ (e.presetSelector.textColour, theme.text) << id;
        EXPECT_EQ (e.presetSelector.dropdownLook.backgroundColour, theme.background) << id;
        EXPECT_EQ (e.presetSelector.buttonLook.pressedColour, theme.accent) << id;
        EXPECT_EQ (e.settingsButtonLook.iconColour, theme.text) << id;
        EXPECT_EQ (e.settingsButtonLook.iconDownColour, theme.accent) << id;
        EXPECT_EQ (e.presetSelector.getNextButton().isVisible(), true);

        // Children deep down, under looks of their own, find the theme through the editor's look.
        for (auto* child : std::initializer_list<const juce::Component*>{
                 &e.lowBand.thresholdSlider, &e.preDistortionSection.visualizer, &e.oversampleButtons, &e.wash})
        {
            EXPECT_EQ (ThemeLook::colourFor (*child, ThemeLook::backgroundColourId), theme.background) << id;
            EXPECT_EQ (ThemeLook::colourFor (*child, ThemeLook::dimmedColourId), theme.dimmed) << id;
        }
    }
    // The id selected last is stored, as text.
    EXPECT_EQ (storedPreference ("theme"), "9");
}

// A window opened again must draw its first frame in the stored theme: hosts may paint
// before the queued notifications of the settings panel are delivered.
TEST_F (PluginEditorTest, AReopenedWindowDrawsItsFirstFrameInTheStoredTheme)
{
    storePreference ("theme", 5);
    auto& e = open(); // no message is dispatched before the checks

    // Index 4 is the theme stored as 5; the colours are checked before any message runs, so they
    // must be set while the editor is built.
    const auto& theme = e.themes.getThemes()[4];
    EXPECT_EQ (ThemeLook::colourFor (e.lowBand.thresholdSlider, ThemeLook::backgroundColourId), theme.background);
    EXPECT_EQ (ThemeLook::colourFor (e.wash, ThemeLook::textColourId), theme.text);
    EXPECT_EQ (e.titleLabel.findColour (juce::Label::textColourId), theme.text);
}

TEST_F (PluginEditorTest, CustomColoursReachTheCustomThemeAndTheEditor)
{
    storePreference ("custom_theme_background", "ff102030");
    storePreference ("custom_theme_text", "ffe0d0c0");
    auto& e = open();

    // Read at opening: the custom theme and its colour editors show the stored colours.
    const auto& custom = e.themes.getThemes().back();
    // Only background and text were stored, so dimmed and accent keep their defaults.
    EXPECT_EQ (custom.background, juce::Colour (0xff102030));
    EXPECT_EQ (custom.text, juce::Colour (0xffe0d0c0));
    EXPECT_EQ (custom.dimmed, juce::Colour (0xff474747)); // the default where nothing is stored
    EXPECT_EQ (custom.accent, juce::Colour (0xff999999));
    EXPECT_EQ (e.settingsPanel.customThemeMenu.editedColours.background, juce::Colour (0xff102030));
    // The colour editor shows the stored colour as # followed by six hex digits, without the alpha
    // byte.
    EXPECT_EQ (e.settingsPanel.customThemeMenu.backgroundEditor.getLabel().getText(), "#102030");

    // Id 11 is the custom theme, and selecting it shows the button that opens the colour editor.
    e.settingsPanel.themeBox.setSelectedId (11, juce::sendNotificationSync);
    EXPECT_TRUE (e.settingsPanel.customThemeButton.isVisible());
    EXPECT_EQ (paintToImage (e).getPixelAt (e.getWidth() - 2, e.getHeight() - 2), juce::Colour (0xff102030));

    // An edit in the colour editor is stored, and the editor paints with it.
    auto& label = e.settingsPanel.customThemeMenu.backgroundEditor.getLabel();
    // A new colour entered with notification reaches the custom theme and the very next paint.
    label.setText ("#405060", juce::sendNotificationSync);
    EXPECT_EQ (e.themes.getThemes().back().background, juce::Colour (0xff405060));
    EXPECT_EQ (paintToImage (e).getPixelAt (e.getWidth() - 2, e.getHeight() - 2), juce::Colour (0xff405060));

    // Any other theme hides the custom theme button.
    e.settingsPanel.themeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (e.settingsPanel.customThemeButton.isVisible());
}

TEST_F (PluginEditorTest, TheGearOpensTheSettingsOverlay)
{
    auto& e = open();
    EXPECT_FALSE (e.settingsPanel.isVisible());
    // triggerClick is delivered asynchronously, so messages are pumped before the panel is
    // checked.
    e.settingsButton.triggerClick();
    pump (20);
    EXPECT_TRUE (e.settingsPanel.isVisible());
    bool self = false, children = false;
    e.settingsPanel.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);
}

// --- Dials --------------------------------------------------------------------------

TEST_F (PluginEditorTest, DialsShowTheirNamesAtRest)
{
    auto& e = open();
    struct Case
    {
        OV::ArcSlider& dial;
        const char* name;
    };
    for (const auto& c : {Case{e.speedSlider, "Speed"}, Case{e.depthSlider, "Depth"}, Case{e.noiseSlider, "Noise"}})
    {
        juce::String text;
        // labelFunction fills the given string with the text the dial shows at rest.
        c.dial.look.labelFunction (text);
        EXPECT_EQ (text, c.name);
        EXPECT_FLOAT_EQ (c.dial.look.labelOffsetDivisor, 20.0f);
    }
    EXPECT_EQ (e.inSlider.getComponentID(), "in");
    EXPECT_EQ (e.mixSlider.getName(), "Mix");
}

// --- Pre/post, resynchronisation ----------------------------------------------------

TEST_F (PluginEditorTest, ThePrePostToggleChoosesTheSectionAndTellsTheProcessor)
{
    auto& e = open();
    // The toggle starts on, which shows the pre section.
    EXPECT_TRUE (e.prePostToggle.getToggleState());
    EXPECT_TRUE (e.preDistortionSection.isVisible());
    EXPECT_FALSE (e.postDistortionSection.isVisible());

    e.prePostToggle.triggerClick();
    pump (20);
    EXPECT_FALSE (processor.preDistortionSelected);
    EXPECT_FALSE (e.preDistortionSection.isVisible());
    EXPECT_TRUE (e.postDistortionSection.isVisible());
    bool self = false, children = false;
    // The hidden section takes no clicks, neither for itself nor for its children.
    e.preDistortionSection.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    e.prePostToggle.triggerClick();
    pump (20);
    EXPECT_TRUE (processor.preDistortionSelected);
    EXPECT_TRUE (e.preDistortionSection.isVisible());
}

TEST_F (PluginEditorTest, ARestoredStateReachesTheToggleAndThePresetBarOnceThePluginIsPrepared)
{
    // A preset file with a single attribute in the Factory folder gives the restored state a path
    // that exists.
    const auto preset = presetsFolder.getChildFile ("Factory/Warm.ovpreset");
    preset.getParentDirectory().createDirectory();
    ASSERT_TRUE (preset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xmlToSave speed=\"0.25\"/>"));

    // A session saved with the post section shown and a preset that was item 9 back then.
    {
        DovrelAudioProcessor saved;
        saved.preDistortionSelected = false;
        saved.presetName = "Warm";
        saved.presetPath = preset.getFullPathName();
        // The test expects this stored id to be replaced once the plugin is prepared.
        saved.presetId = 9;
        juce::MemoryBlock state;
        saved.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    auto& e = open();
    // Before prepareToPlay a tick leaves the restored state alone, so the stored id 9 remains.
    e.timerCallback(); // not prepared yet: nothing follows
    EXPECT_EQ (processor.presetId, 9);

    processor.prepareToPlay (44100.0, 512);
    e.timerCallback();
    EXPECT_FALSE (e.prePostToggle.getToggleState());
    EXPECT_TRUE (e.postDistortionSection.isVisible());
    EXPECT_FALSE (e.preDistortionSection.isVisible());
    // After preparation the id becomes 2 and the file is loaded: the selector reads back its speed
    // of 0.25.
    EXPECT_EQ (processor.presetId, 2);
    EXPECT_EQ (processor.presetName, "Warm");
    EXPECT_EQ (e.presetSelector.getLastLoadedPreset().getDoubleAttribute ("speed"), 0.25);

    // A toggle the processor did not get from a restored state stays as the user set it.
    processor.preDistortionSelected = true;
    // Setting the processor's flag directly is not a restore, so the tick leaves the toggle where
    // the restored state put it.
    e.timerCallback();
    EXPECT_FALSE (e.prePostToggle.getToggleState());
}

// A host restores a state (a session, its own undo) while the window is open: the preset
// bar, its "*" and the pre/post toggle follow within one tick, and so do the controls.
TEST_F (PluginEditorTest, AStateRestoredWhileTheEditorIsOpenIsFollowedWithinOneTick)
{
    const auto preset = presetsFolder.getChildFile ("Factory/Warm.ovpreset");
    preset.getParentDirectory().createDirectory();
    ASSERT_TRUE (preset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xmlToSave speed=\"0.25\"/>"));

    // The processor is prepared before the editor opens, so the first tick already follows it; a
    // fresh processor reports -init-.
    processor.prepareToPlay (44100.0, 512);
    auto& e = open();
    e.timerCallback();
    EXPECT_TRUE (e.prePostToggle.getToggleState());
    EXPECT_EQ (processor.presetName, "-init-");

    struct Restore
    {
        bool pre;
        float speed;
        juce::String expectedName;
    };
    // The preset as saved; then moved away from it (marked); then back to init.
    const Restore restores[] = {{false, 0.25f, "Warm"}, {true, 0.5f, "Warm*"}, {false, -1.0f, "-init-"}};

    for (const auto& r : restores)
    {
        SCOPED_TRACE (r.expectedName.toStdString());
        DovrelAudioProcessor saved;
        saved.preDistortionSelected = r.pre;
        // A negative speed means the saved processor has no preset, so the restore goes back to
        // init. A speed of 0.25 matches the file, while 0.5 differs from it and marks the name
        // with *.
        if (r.speed >= 0.0f)
        {
            saved.presetName = "Warm";
            saved.presetPath = preset.getFullPathName();
            saved.presetId = 2;
            auto& speed = *saved.apvts.getParameter ("speed");
            speed.setValueNotifyingHost (speed.convertTo0to1 (r.speed));
        }
        juce::MemoryBlock state;
        saved.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        e.timerCallback();
        // The preset selector has a timer of its own, so its tick is run too before the name it
        // shows is checked.
        e.presetSelector.timerCallback();
        EXPECT_EQ (e.prePostToggle.getToggleState(), r.pre);
        EXPECT_EQ (e.preDistortionSection.isVisible(), r.pre);
        EXPECT_EQ (processor.presetName, r.expectedName);
        EXPECT_EQ (e.presetSelector.getPresetList().getTextWhenNothingSelected(), r.expectedName);
    }

    // The controls follow their parameters through their attachments.
    pump (50);
    // Slider attachments update asynchronously, so messages are pumped before the speed dial is
    // compared with the raw parameter.
    EXPECT_FLOAT_EQ ((float) e.speedSlider.slider.getValue(), processor.apvts.getRawParameterValue ("speed")->load());
}

TEST_F (PluginEditorTest, AStoredPresetPathThatNoLongerExistsFallsBackToInit)
{
    // This test does not create the file at this path; after preparation the tick falls back to id
    // 1.
    processor.presetName = "Gone";
    processor.presetPath = presetsFolder.getChildFile ("Factory/Gone.ovpreset").getFullPathName();
    processor.presetId = 4;
    auto& e = open();
    processor.prepareToPlay (48000.0, 256);
    e.timerCallback();
    EXPECT_EQ (processor.presetId, 1);
}

// --- Washes and overlays --------------------------------------------------------------

// The bypass and band-count washes show the editor's state over its controls, never over
// an open overlay: the panel of the settings and of the colour editor looks the same
// whatever the state beneath.
TEST_F (PluginEditorTest, TheWashesLieUnderTheOverlays)
{
    auto& e = open();
    e.settingsButton.triggerClick();
    pump (20);
    ASSERT_TRUE (e.settingsPanel.isVisible());

    struct Overlay
    {
        const char* name;
        std::function<juce::Rectangle<int>()> panel;
    };
    // The colour-editor lambda selects the custom theme and opens its menu, so it runs after the
    // settings case. Each lambda runs once, before the washes change.
    const Overlay overlays[] = {
        {"settings", [&e] { return e.settingsPanel.getPanelRectangle(); }},
        {"colour editor",
         [&e]
         {
             e.settingsPanel.themeBox.setSelectedId (11, juce::sendNotificationSync);
             e.settingsPanel.customThemeButton.triggerClick();
             pump (20);
             EXPECT_TRUE (e.settingsPanel.customThemeMenu.isVisible());
             // The menu's rectangle is in its own coordinates; adding its position gives the
             // settings panel's coordinates, which equal the editor's because the panel fills the
             // window from 0, 0.
             return e.settingsPanel.customThemeMenu.getPanelRectangle() + e.settingsPanel.customThemeMenu.getPosition();
         }},
    };

    for (const auto& overlay : overlays)
    {
        SCOPED_TRACE (overlay.name);
        const auto panel = overlay.panel();
        setFromHost ("numBands", 3.0f);
        setFromHost ("bypassAll", 0.0f);
        const auto clear = paintToImage (e);

        setFromHost ("numBands", 1.0f);
        setFromHost ("bypassAll", 1.0f);
        const auto washed = paintToImage (e);

        // Only the inside of the panel, 2 pixels in from each edge, must stay unchanged.
        EXPECT_TRUE (sameArea (clear, washed, panel.reduced (2)));
        // Beneath the overlay the state still shows.
        EXPECT_FALSE (sameArea (clear, washed, e.getLayout().lowBand));
    }
}

// --- Modifier keys ----------------------------------------------------------------------

// Alt+drag is often the window manager's on Linux; Command+Shift (Ctrl+Shift there) links
// all bands too and then means neither band gains nor one band's own link.
TEST_F (PluginEditorTest, ModifierCombinationsChooseOneBandMode)
{
    auto& e = open();
    juce::ModifierKeys held;
    e.readModifiers = [&held] { return held; };

    struct Case
    {
        const char* name;
        int modifiers;
        bool gainMode, bandLinked, allLinked;
    };
    using M = juce::ModifierKeys;
    // Command+Shift links all bands and drops both gain mode and the per-band link. Command+Alt
    // sets both links. Adding Shift to Command+Alt leaves only the all-band link.
    const Case cases[] = {
        {"none", 0, false, false, false},
        {"shift", M::shiftModifier, true, false, false},
        {"command", M::commandModifier, false, true, false},
        {"alt", M::altModifier, false, false, true},
        {"command+shift", M::commandModifier | M::shiftModifier, false, false, true},
        {"command+alt", M::commandModifier | M::altModifier, false, true, true},
        {"command+shift+alt", M::commandModifier | M::shiftModifier | M::altModifier, false, false, true},
        {"none again", 0, false, false, false},
    };

    for (const auto& c : cases)
    {
        // The last case repeats "none" to check that every mode clears after the combinations.
        held = M (c.modifiers);
        e.timerCallback();
        for (auto* band : {&e.lowBand, &e.midBand, &e.highBand})
        {
            EXPECT_EQ (band->gainSlider.isVisible(), c.gainMode) << c.name;
            EXPECT_EQ (band->thresholdSlider.isEnabled(), !c.gainMode) << c.name;
            EXPECT_EQ (band->thresholdsLinked, c.bandLinked) << c.name;
            EXPECT_EQ (band->equalThresholdsLinked, c.allLinked) << c.name;
        }
    }
}

TEST_F (PluginEditorTest, TheHintLineNamesThePlatformsKeysAndFitsTheWindow)
{
    struct Case
    {
        bool mac;
        const char *command, *alt, *absent;
    };
    // hintTextFor builds the text for either platform, so both are checked on any build; the other
    // platform's key name must not appear.
    for (const auto& c : {Case{false, "Ctrl", "Alt", "Cmd"}, Case{true, "Cmd", "Option", "Ctrl"}})
    {
        const auto hint = DovrelAudioProcessorEditor::hintTextFor (c.mac);
        EXPECT_TRUE (hint.contains (juce::String (c.command) + ": Link band thresholds")) << hint;
        EXPECT_TRUE (hint.contains (juce::String (c.command) + "+Shift or " + c.alt + ": Link all equivalent")) << hint;
        EXPECT_FALSE (hint.contains (c.absent)) << hint;
        EXPECT_FALSE (hint.contains ("equalent")) << hint;
    }
#if JUCE_LINUX
    EXPECT_TRUE (DovrelAudioProcessorEditor::hintText().contains ("Ctrl+Shift or Alt"));
#endif

    // Whole at the smallest window, where the line is shortest.
    auto& e = open();
    // 211 is the height the constrainer test gives at the smallest width; the whole hint must fit
    // its rectangle at the layout's font height.
    e.setSize (DovrelAudioProcessorEditor::minimumWidth, 211);
    const auto font = OV::getFontDaysOne (e.getLayout().hintFontHeight);
    EXPECT_LE (font.getStringWidthFloat (DovrelAudioProcessorEditor::hintText()), e.getLayout().hint.getWidth());
}

// --- Meter frames -------------------------------------------------------------------------

/** A software renderer that notes the bounds of every path it fills. */
struct PathNotingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // Records the bounds after the transform, then draws as usual, so the image is still painted.
    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        filled.add (path.getBoundsTransformed (transform));
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    juce::Array<juce::Rectangle<float>> filled;
};

// A meter frame repaints the meters' area: the editor beneath is painted again there, but
// not the logo, whose long path lies elsewhere.
TEST_F (PluginEditorTest, AMeterFrameDoesNotFillTheLogoAgain)
{
    auto& e = open();
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);

    // Each call paints the whole editor through a new noting renderer clipped to the area, then
    // counts the filled paths whose bounds touch the logo rectangle.
    const auto paintArea = [&] (juce::Rectangle<int> area)
    {
        PathNotingRenderer renderer (image);
        juce::Graphics g (renderer);
        g.reduceClipRegion (area);
        e.paintEntireComponent (g, false);
        int logoFills = 0;
        for (const auto& bounds : renderer.filled)
            logoFills += bounds.intersects (e.getLayout().logo) ? 1 : 0;
        return logoFills;
    };

    // Each meter's bounds are converted into editor coordinates with getLocalArea before clipping.
    for (auto* band : {&e.lowBand, &e.midBand, &e.highBand})
        for (auto* meter : {&band->inputMeter, &band->outputMeter})
            EXPECT_EQ (paintArea (e.getLocalArea (meter, meter->getLocalBounds())), 0);

    EXPECT_GT (paintArea (e.getLayout().logo.toNearestInt()), 0); // the logo itself is still drawn
}

// --- Closing the window in the middle of a drag ------------------------------------------

// A host may close the editor while a threshold line is held. The slider reports the
// drag's end as it goes; nothing may reach the destroyed attachment, and the host is not
// left inside the gesture.
TEST_F (PluginEditorTest, ClosingTheEditorDuringAThresholdDragEndsTheGestureCleanly)
{
    auto& e = open();
    HostRecorder top (parameter ("thresholdTopLow"));
    HostRecorder bottom (parameter ("thresholdBottomLow"));
    auto& slider = e.lowBand.thresholdSlider;
    // The press lands on the upper thumb and the drag moves it 20 pixels up; in a two-value JUCE
    // slider, thumb index 2 is the maximum thumb.
    const juce::Point<float> down ((float) slider.getWidth() * 0.5f,
                                   (float) slider.getPositionOfValue (slider.getMaxValue()));
    const auto to = down.translated (0.0f, -20.0f);

    slider.mouseDown (mouseEventAt (slider, down, juce::ModifierKeys::leftButtonModifier));
    slider.mouseDrag (mouseEventAt (slider, to, juce::ModifierKeys::leftButtonModifier));
    pump (20);
    ASSERT_EQ (slider.getThumbBeingDragged(), 2);
    ASSERT_FALSE (top.events.empty());
    ASSERT_EQ (top.events.front(), "begin");

    // Destroying the editor in the middle of the drag, then pumping, lets any queued callbacks run
    // after the editor is gone.
    editor.reset();
    pump (20);

    // Every begin on the top threshold must be matched by an end, and the last event must be an
    // end; the bottom threshold sees exactly one begin and one end.
    EXPECT_EQ (top.events.back(), "end");
    EXPECT_EQ (std::count (top.events.begin(), top.events.end(), "begin"),
               std::count (top.events.begin(), top.events.end(), "end"));
    EXPECT_EQ (bottom.events, (std::vector<std::string>{"begin", "end"}));
}
} // namespace PluginEditorTest
