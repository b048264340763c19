/*
 * Tests the editor's controls against a DovrelAudioProcessor: the oversampling and band-count
 * radio rows, and the ThreeOptionToggle, PrePostToggleLook, TextSlidersLook and LetterButtonsLook
 * looks. The rows are driven from the host side and by clicks, with HostRecorder checking the
 * begin, value and end a click sends. The looks are checked by painting a component to an image
 * and comparing pixels against colours of the theme set on the fixture's ThemedParent; widgets
 * adopted into it pick up that theme while painting. Each look is detached from its components
 * with setLookAndFeel (nullptr) before it goes away. The last test also paints every control in
 * two themes into a PNG under the build folder and checks chosen and unchosen fills there.
 */
#include "GestureRecordingProcessor.h"
#include "TestPictures.h"
#include "editor/looks/LetterButtonsLook.h"
#include "editor/OversampleButtons.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "editor/looks/PrePostToggleLook.h"
#include "editor/looks/TextSlidersLook.h"
#include "editor/ThreeOptionToggle.h"

#include <gtest/gtest.h>

#include "HostRecorder.h"
#include "ThemedParent.h"
#include "Attachments/MultiButtonIntegerAttach.h"
#include "Resources/FontDaysOne.h"
#include "Themes/ThemeManager.h"

#include <memory>
#include <string>
#include <vector>

using namespace Dovrel;

namespace EditorControlsTest
{
constexpr int defaultTheme = 0;
constexpr int lightTheme = 8;

/** A host setting a parameter, delivered on the message thread. */
void setFromHost (juce::RangedAudioParameter& parameter, float value)
{
    // Takes the value in the parameter's own units and converts it to 0 to 1 first, so callers
    // write numBands 2.0 rather than its normalised position.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// Counts exact colour matches only, so anti-aliased edge pixels are not counted. Rows run from
// getY up to but not including getBottom, and columns likewise.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;
    return count;
}

enum class Role
{
    background,
    text,
    accent
};

juce::Colour colourOf (const OV::ThemeManager::Theme& theme, Role role)
{
    switch (role)
    {
    case Role::background:
        return theme.background;
    case Role::text:
        return theme.text;
    case Role::accent:
        return theme.accent;
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

/** The distortion sections' band-count row, wired as its owner wires it: buttons
    "1", "2", "3" for the values 1, 2, 3 of numBands. */
struct BandCountRow
{
    explicit BandCountRow (DovrelAudioProcessor& processor)
    {
        const char* ids[] = {"1", "2", "3"};
        for (size_t i = 0; i < 3; ++i)
        {
            // The IDs double as the segments' labels, and the look uses them to tell the row's
            // ends from its middle, as the pill test shows for "1" and "3".
            buttons[i].setComponentID (ids[i]);
            buttons[i].setLookAndFeel (&look);
            pointers.push_back (&buttons[i]);
        }
        // Attached last, once all three buttons have their IDs and look, with the buttons passed
        // in row order.
        attachment = std::make_unique<OV::MultiButtonIntegerAttach> (
            *processor.apvts.getParameter (ParameterIDs::numBands), pointers, 1);
    }

    ~BandCountRow()
    {
        // Each button's look-and-feel pointer is cleared before the members are destroyed,
        // following JUCE's rule that a LookAndFeel is no longer in use when it is deleted.
        for (auto& b : buttons)
            b.setLookAndFeel (nullptr);
    }

    ThreeOptionToggle look;
    juce::ToggleButton buttons[3];
    std::vector<juce::ToggleButton*> pointers;
    // Declared last, so it is destroyed first, while the buttons it holds pointers to still exist.
    std::unique_ptr<OV::MultiButtonIntegerAttach> attachment;
};

juce::ToggleButton& oversampleButton (OversampleButtons& row, const juce::String& id)
{
    // Finds the button by component ID among the row's children; the jassert stops only debug
    // builds, so an unknown ID would otherwise be dereferenced as null.
    auto* button = dynamic_cast<juce::ToggleButton*> (row.findChildWithID (id));
    jassert (button != nullptr);
    return *button;
}

class EditorControlsTest : public ::testing::Test
{
protected:
    // Dereferences without a check, so the ID must name a parameter the processor's state holds.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    DovrelAudioProcessor processor;
    ThemedParent themed; // the editor's look, for the widgets put into it
};

//==============================================================================
// Both radio rows: oversampling and band count.

struct RowCase
{
    const char* parameterID;
    float value;
    int onIndex; // the one button that must be on
};

TEST_F (EditorControlsTest, RadioRowsFollowTheHost)
{
    // oversampleMode values 0, 1 and 2 select 1x, 2x and 8x; numBands values 1, 2 and 3 select the
    // row's first, second and third button.
    const RowCase cases[] = {
        {ParameterIDs::oversampleMode, 0.0f, 0}, {ParameterIDs::oversampleMode, 1.0f, 1},
        {ParameterIDs::oversampleMode, 2.0f, 2}, {ParameterIDs::numBands, 1.0f, 0},
        {ParameterIDs::numBands, 2.0f, 1},       {ParameterIDs::numBands, 3.0f, 2},
    };

    OversampleButtons oversample (processor.apvts);
    BandCountRow bands (processor);
    const std::vector<juce::ToggleButton*> oversampleRow = {&oversampleButton (oversample, "1x"),
                                                            &oversampleButton (oversample, "2x"),
                                                            &oversampleButton (oversample, "8x")};

    // Start from values the cases do not begin with, so every case is a change.
    setFromHost (parameter (ParameterIDs::oversampleMode), 1.0f);
    setFromHost (parameter (ParameterIDs::numBands), 2.0f);

    // Every case runs twice. On the message thread no messages are delivered before the check, so
    // a row must update as soon as the value is set. From another thread the queued update is
    // delivered first. The first pass ends on oversampling 2 and three bands, and the second pass
    // opens with 0 and 1, so its first cases are changes too.
    for (const bool fromAudioThread : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.parameterID) + " = " + std::to_string (c.value) +
                          (fromAudioThread ? " from another thread" : " on the message thread"));

            if (fromAudioThread)
            {
                attachment_tests::automateFromHostThread (parameter (c.parameterID), c.value);
                attachment_tests::deliverPendingMessages();
            }
            else
            {
                setFromHost (parameter (c.parameterID), c.value);
            }

            const auto& row =
                juce::String (c.parameterID) == ParameterIDs::oversampleMode ? oversampleRow : bands.pointers;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ (row[(size_t) i]->getToggleState(), i == c.onIndex) << "button " << i;
        }
    }
}

TEST_F (EditorControlsTest, OversampleButtonsStartFromTheParameter)
{
    setFromHost (parameter (ParameterIDs::oversampleMode), 2.0f);
    // Built only after the parameter is 2, so the 8x button being on shows the row reads the
    // current value when constructed.
    OversampleButtons oversample (processor.apvts);

    EXPECT_FALSE (oversampleButton (oversample, "1x").getToggleState());
    EXPECT_FALSE (oversampleButton (oversample, "2x").getToggleState());
    EXPECT_TRUE (oversampleButton (oversample, "8x").getToggleState());
}

struct ClickCase
{
    const char* parameterID;
    float before;
    int clicked;
    float after;
};

TEST_F (EditorControlsTest, ClickingARadioButtonSetsTheParameterInOneGesture)
{
    const ClickCase cases[] = {
        {ParameterIDs::oversampleMode, 2.0f, 1, 1.0f}, {ParameterIDs::oversampleMode, 0.0f, 2, 2.0f},
        {ParameterIDs::oversampleMode, 1.0f, 0, 0.0f}, {ParameterIDs::numBands, 3.0f, 0, 1.0f},
        {ParameterIDs::numBands, 1.0f, 1, 2.0f},       {ParameterIDs::numBands, 2.0f, 2, 3.0f},
    };

    OversampleButtons oversample (processor.apvts);
    BandCountRow bands (processor);
    const std::vector<juce::ToggleButton*> oversampleRow = {&oversampleButton (oversample, "1x"),
                                                            &oversampleButton (oversample, "2x"),
                                                            &oversampleButton (oversample, "8x")};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.parameterID) + " click " + std::to_string (c.clicked));

        auto& param = parameter (c.parameterID);
        // Set before the recorder starts, so only what the click sends is recorded. Each case's
        // before differs from its after, so every click is a real change.
        setFromHost (param, c.before);

        const auto& row = juce::String (c.parameterID) == ParameterIDs::oversampleMode ? oversampleRow : bands.pointers;
        HostRecorder host (param);
        row[(size_t) c.clicked]->triggerClick();
        attachment_tests::deliverPendingMessages();

        // Converted back to parameter units; exact equality holds because these parameters take
        // whole values.
        EXPECT_EQ (param.convertFrom0to1 (param.getValue()), c.after);
        EXPECT_EQ (host.events, (std::vector<std::string>{"begin", "value", "end"}));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (row[(size_t) i]->getToggleState(), i == c.clicked) << "button " << i;
    }
}

TEST_F (EditorControlsTest, ClickingTheSelectedOversampleButtonKeepsItOn)
{
    OversampleButtons oversample (processor.apvts);
    auto& one = oversampleButton (oversample, "1x");
    // With the parameter at its default the 1x button must already be on, so the click hits the
    // selected option.
    ASSERT_TRUE (one.getToggleState());

    HostRecorder host (parameter (ParameterIDs::oversampleMode));
    one.triggerClick();
    attachment_tests::deliverPendingMessages();

    EXPECT_TRUE (one.getToggleState());
    EXPECT_FALSE (oversampleButton (oversample, "2x").getToggleState());
    EXPECT_FALSE (oversampleButton (oversample, "8x").getToggleState());
    // Re-clicking the chosen option neither turns it off nor sends anything to the host.
    EXPECT_TRUE (host.events.empty());
}

TEST_F (EditorControlsTest, OversampleButtonsSplitTheWidthIntoThirds)
{
    struct Case
    {
        int width, height;
        int x2, w1, w2, w3;
    };

    // The first button gets width / 3, truncated; the second gets half of what is left, truncated;
    // the third gets the rest. For 113: 37, then (113 − 37) / 2 = 38, then 38. For 2: 0, 1, 1. The
    // child bounds are relative to the row, so the row's 10, 10 position does not appear in them.
    const Case cases[] = {
        {113, 19, 37, 37, 38, 38}, // the reference size at a 600 pixel wide window
        {100, 20, 33, 33, 33, 34}, // (100 - 33) / 2 truncates; the last takes the rest
        {2, 5, 0, 0, 1, 1},
    };

    OversampleButtons oversample (processor.apvts);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        oversample.setBounds (10, 10, c.width, c.height);

        EXPECT_EQ (oversampleButton (oversample, "1x").getBounds(), juce::Rectangle<int> (0, 0, c.w1, c.height));
        EXPECT_EQ (oversampleButton (oversample, "2x").getBounds(), juce::Rectangle<int> (c.x2, 0, c.w2, c.height));
        EXPECT_EQ (oversampleButton (oversample, "8x").getBounds(),
                   juce::Rectangle<int> (c.x2 + c.w2, 0, c.w3, c.height));
    }
}

//==============================================================================
// ThreeOptionToggle

TEST_F (EditorControlsTest, ThreeOptionSegmentsJoinIntoOnePill)
{
    // Only the outer ends of the row are rounded; inner edges are square so
    // the segments meet without gaps.
    struct Case
    {
        const char* id;
        bool roundedLeft, roundedRight;
    };

    // The three oversampling IDs and the three band IDs are tested alike, which shows the look
    // decides by position in the row, first, middle or last.
    const Case cases[] = {{"1x", true, false}, {"2x", false, false}, {"8x", false, true},
                          {"1", true, false},  {"2", false, false},  {"3", false, true}};

    ThreeOptionToggle look;
    const auto& theme = themed.theme();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        juce::ToggleButton button;
        button.setComponentID (c.id);
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 80, 40);

        const auto image = paintToImage (button);
        // Stroke 5, corner 8: one pixel in from a square corner is outline, in a
        // rounded corner it is empty.
        EXPECT_EQ (image.getPixelAt (1, 3).getAlpha() == 0, c.roundedLeft);
        EXPECT_EQ (image.getPixelAt (78, 3).getAlpha() == 0, c.roundedRight);
        // Every segment, rounded or not, has outline along its top edge at mid width.
        EXPECT_EQ (image.getPixelAt (40, 1), theme.text) << "outline along the top";

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (EditorControlsTest, ThreeOptionSegmentColoursFollowStateAndTheme)
{
    struct Case
    {
        int themeIndex;
        bool on;
        Role field, label;
    };

    // When on, the segment is filled in the accent with its label in the background colour; when
    // off, it is filled in the background with the label in text. This holds in both themes.
    const Case cases[] = {
        {defaultTheme, true, Role::accent, Role::background},
        {defaultTheme, false, Role::background, Role::text},
        {lightTheme, true, Role::accent, Role::background},
        {lightTheme, false, Role::background, Role::text},
    };

    ThreeOptionToggle look;
    juce::ToggleButton button;
    button.setComponentID ("2x");
    button.setLookAndFeel (&look);
    // Adopted so the look finds the theme set below; the loop changes only the theme index and
    // toggle state between paints.
    themed.adopt (button);
    button.setBounds (0, 0, 80, 40);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.themeIndex) + (c.on ? " on" : " off"));
        // The look reads the theme while drawing: no other wiring is needed.
        themed.setTheme (c.themeIndex);
        // dontSendNotification changes only what is drawn and triggers no callbacks.
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto& theme = themed.theme();

        const auto image = paintToImage (button);
        // (6, 20) sits just inside the 5-pixel outline at mid height, so it shows the fill rather
        // than the stroke.
        EXPECT_EQ (image.getPixelAt (6, 20), colourOf (theme, c.field));
        // More than 20 pixels of the label colour in the centre means the ID was drawn as text in
        // that colour.
        EXPECT_GT (countPixels (image, {20, 8, 40, 24}, colourOf (theme, c.label)), 20) << "the ID as label";
    }

    button.setLookAndFeel (nullptr);
}

//==============================================================================
// PrePostToggleLook

TEST_F (EditorControlsTest, PrePostToggleShowsTheSelectedSideInAccent)
{
    struct Case
    {
        int themeIndex;
        bool preSelected;
        Role preField, preText, postField, postText;
    };

    // The toggle being on means Pre is selected: the selected half is filled in the accent with
    // background-coloured text, and the other half is the reverse.
    const Case cases[] = {
        {defaultTheme, true, Role::accent, Role::background, Role::background, Role::text},
        {defaultTheme, false, Role::background, Role::text, Role::accent, Role::background},
        {lightTheme, true, Role::accent, Role::background, Role::background, Role::text},
        {lightTheme, false, Role::background, Role::text, Role::accent, Role::background},
    };

    PrePostToggleLook look;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&look);
    themed.adopt (toggle);
    toggle.setBounds (0, 0, 200, 40);

    // Stroke 5: the halves' insides, clear of outline and divider.
    const juce::Rectangle<int> preInside (6, 6, 90, 28), postInside (104, 6, 90, 28);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.themeIndex) + (c.preSelected ? " pre" : " post"));
        themed.setTheme (c.themeIndex);
        toggle.setToggleState (c.preSelected, juce::dontSendNotification);
        const auto& theme = themed.theme();

        const auto image = paintToImage (toggle);
        EXPECT_EQ (image.getPixelAt (8, 20), colourOf (theme, c.preField));
        EXPECT_EQ (image.getPixelAt (106, 20), colourOf (theme, c.postField));
        EXPECT_GT (countPixels (image, preInside, colourOf (theme, c.preText)), 30) << "\"Pre\"";
        EXPECT_GT (countPixels (image, postInside, colourOf (theme, c.postText)), 30) << "\"Post\"";
        // With 200 pixels of width, the divider is drawn at x = 100 in the text colour, like the
        // outline.
        EXPECT_EQ (image.getPixelAt (100, 20), theme.text) << "divider";
        EXPECT_EQ (image.getPixelAt (100, 1), theme.text) << "outline";
    }

    toggle.setLookAndFeel (nullptr);
}

//==============================================================================
// TextSlidersLook

struct TextSliderCase
{
    const char* parameterID;
    const char* name;
    float value;
    const char* valueText;
    int width, height;
};

TEST_F (EditorControlsTest, TextSliderShowsNameAndParameterText)
{
    // Compared against the two texts drawn by hand, in the label and value areas.
    const TextSliderCase cases[] = {
        {ParameterIDs::in, "In", 0.0f, "+0.0 dB", 112, 18},
        {ParameterIDs::out, "Out", 0.25f, "+8.0 dB", 112, 18},
        {ParameterIDs::out, "Out", -1.0f, "-32.0 dB", 186, 30},
        {ParameterIDs::mix, "Mix", 0.5f, "50%", 112, 19},
        // Narrower than its label: the label is shortened, the value gets the rest.
        {ParameterIDs::mix, "Mix", 1.0f, "100%", 40, 19},
    };

    TextSlidersLook look (processor.apvts);
    // The same divisor is used below to build the expected image, so the two layouts agree.
    look.labelWidthDivisor = 3.1f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " " + c.valueText);
        auto& param = parameter (c.parameterID);
        setFromHost (param, c.value);
        // Checking the parameter's text first means a mismatch here points at the parameter's
        // formatting, not at the look.
        ASSERT_EQ (param.getText (param.getValue(), 128), juce::String (c.valueText));

        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setName (c.name);
        slider.setComponentID (c.parameterID);
        slider.setLookAndFeel (&look);
        slider.setBounds (0, 0, c.width, c.height);
        const auto image = paintToImage (slider);
        slider.setLookAndFeel (nullptr);

        // The expected picture is drawn from scratch: label width w / 3.1, font height h / 1.3,
        // the name plus ":" left-aligned and the value centred in the rest. At 112 by 18 the label
        // takes about 36.1 pixels and the font is about 13.8 high. The pixel-exact comparison
        // fails on any change of font, colour or layout.
        juce::Image expected (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (expected);
            const auto w = (float) c.width, h = (float) c.height, labelWidth = w / 3.1f;
            g.setFont (juce::Font (OV::getFontDaysOne (h / 1.3f)));
            g.setColour (themed.theme().text);
            g.drawText (juce::String (c.name) + ":", juce::Rectangle<float> (0.0f, 0.0f, labelWidth, h),
                        juce::Justification::centredLeft, true);
            g.drawText (c.valueText, juce::Rectangle<float> (labelWidth, 0.0f, w - labelWidth, h),
                        juce::Justification::centred, true);
        }

        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                differing += image.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}

TEST_F (EditorControlsTest, TextSliderWithoutAParameterDrawsItsLabelOnly)
{
    TextSlidersLook look (processor.apvts);
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setName ("In");
    // No parameter has this ID, so the look has no value text to draw.
    slider.setComponentID ("noSuchParameter");
    slider.setLookAndFeel (&look);
    slider.setBounds (0, 0, 112, 18);

    const auto image = paintToImage (slider);
    slider.setLookAndFeel (nullptr);

    // Truncated like the look's own division; the transparent area starts one pixel further right,
    // leaving room for anti-aliasing at the label's edge.
    const auto labelWidth = (int) (112.0f / look.labelWidthDivisor);
    EXPECT_GT (countPixels (image, {0, 0, labelWidth, 18}, themed.theme().text), 5);
    // The expected count equals the area's full pixel count, so every pixel right of the label
    // must be untouched.
    EXPECT_EQ (countPixels (image, {labelWidth + 1, 0, 112 - labelWidth - 1, 18}, juce::Colours::transparentBlack),
               (112 - labelWidth - 1) * 18);
}

//==============================================================================
// LetterButtonsLook

/** Bounds of the opaque pixels and the one colour they are painted in. */
struct Ink
{
    juce::Rectangle<int> bounds;
    juce::Colour solid;
};

// Pixels with alpha of 128 or more set the bounds. solid keeps the last fully opaque pixel in row
// order, so it names the colour only when the letter is painted in one colour. An image with no
// such pixel gives empty bounds.
Ink inkOf (const juce::Image& image)
{
    Ink ink;
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() < 128)
                continue;
            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
            if (pixel.getAlpha() == 255)
                ink.solid = pixel;
        }
    // right stays −1 only if no pixel reached the alpha threshold; the +1s make right and bottom
    // exclusive.
    ink.bounds = right < 0 ? juce::Rectangle<int>()
                           : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    return ink;
}

TEST (LetterButtonsLookTest, DefaultColoursUntilTheOwnerPushesTheTheme)
{
    struct Case
    {
        bool pushTheme, on;
        juce::uint32 expected;
    };

    // The first two values are the look's own colours, used while nothing has been assigned; the
    // last two are exactly the colours pushed below.
    const Case cases[] = {
        {false, false, 0xffbdb9b1},
        {false, true, 0xfff1f1f1},
        {true, false, 0xff5d5d5d}, // the default theme's dimmed colour, pushed as off
        {true, true, 0xffebebeb},  // and its text colour as on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.pushTheme) + std::to_string (c.on));
        LetterButtonsLook look ("S");
        if (c.pushTheme)
        {
            look.offColour = juce::Colour (0xff5d5d5d);
            look.onColour = juce::Colour (0xffebebeb);
        }
        // A fixed height keeps the letter the same size in every case, so only the colour varies.
        look.font = look.font.withHeight (20.0f);

        juce::ToggleButton button;
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 30, 30);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto ink = inkOf (paintToImage (button));
        button.setLookAndFeel (nullptr);

        EXPECT_EQ (ink.solid, juce::Colour (c.expected));
    }
}

TEST (LetterButtonsLookTest, LetterSitsOnItsBaselineCentredInTheButton)
{
    struct Case
    {
        const char* letter;
        int width, height;
        float divisor;
        int baseline;
    };

    // Baseline at H - H / divisor (truncated); "S" and "B" have no descender.
    const Case cases[] = {
        {"S", 30, 30, 3.0f, 20},
        {"B", 30, 30, 3.0f, 20},
        {"B", 41, 25, 3.0f, 17},
        {"S", 24, 40, 4.0f, 30},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.letter) + " " + std::to_string (c.width) + "x" + std::to_string (c.height));
        LetterButtonsLook look (c.letter, c.divisor);
        // The font scales with the button, at 0.6 of its height.
        look.font = look.font.withHeight ((float) c.height * 0.6f);

        juce::ToggleButton button;
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, c.width, c.height);
        const auto ink = inkOf (paintToImage (button));
        button.setLookAndFeel (nullptr);

        ASSERT_FALSE (ink.bounds.isEmpty());
        EXPECT_NEAR (ink.bounds.getBottom(), c.baseline, 1);
        // Compared with half the width in integer division, so 41 gives 20; the 1.5 tolerance
        // allows for glyph shape and rounding.
        EXPECT_NEAR ((float) ink.bounds.getX() + (float) ink.bounds.getWidth() * 0.5f, (float) (c.width / 2), 1.5f);
    }
}

//==============================================================================
// Every control in a dark and a light theme, written to <build>/pictures/controls.png
// for a person to look at after a change.

TEST_F (EditorControlsTest, PictureOfTheControls)
{
    // Two 640-pixel panels side by side: the default theme on the left and the light theme on the
    // right. Each holds the controls at scale 1, with a copy at scale 2 starting 300 pixels
    // further right.
    constexpr int panelWidth = 640, panelHeight = 340;
    juce::Image picture (juce::Image::ARGB, panelWidth * 2, panelHeight, true);
    juce::Graphics g (picture);

    const auto paintAt = [&g] (juce::Component& component, int x, int y)
    {
        // ScopedSaveState restores the origin after each paint, so the offsets do not accumulate.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y);
        component.paintEntireComponent (g, false);
    };

    ThreeOptionToggle bandLook;
    PrePostToggleLook prePostLook;
    TextSlidersLook textLook (processor.apvts);
    textLook.labelWidthDivisor = 3.1f;
    LetterButtonsLook soloLook ("S"), bypassLook ("B");

    // These values make 2x and three bands the chosen options, which the pixel checks below
    // expect, and give the text sliders something to show.
    setFromHost (parameter (ParameterIDs::oversampleMode), 1.0f);
    setFromHost (parameter (ParameterIDs::numBands), 3.0f);
    setFromHost (parameter (ParameterIDs::in), -0.3f);
    setFromHost (parameter (ParameterIDs::mix), 0.75f);

    int left = 0;
    for (const auto themeIndex : {defaultTheme, lightTheme})
    {
        themed.setTheme (themeIndex);
        const auto& theme = themed.theme();
        g.setColour (theme.background);
        g.fillRect (left, 0, panelWidth, panelHeight);

        // At the reference window size, then twice as large.
        for (const auto scale : {1, 2})
        {
            // Scale 1 starts at left + 20 and scale 2 at left + 320; the pixel checks look only at
            // the scale-2 copies.
            const auto x = left + 20 + (scale - 1) * 300;

            OversampleButtons oversample (processor.apvts);
            oversample.setBounds (0, 0, 113 * scale, 19 * scale);
            themed.adopt (oversample);
            paintAt (oversample, x, 20);

            BandCountRow bands (processor);
            const auto segment = 30 * scale;
            for (int i = 0; i < 3; ++i)
            {
                // Each segment is sized at the origin and painted at its own offset, since the
                // buttons have no parent to lay them out.
                bands.buttons[i].setBounds (0, 0, segment, 19 * scale);
                themed.adopt (bands.buttons[i]);
                paintAt (bands.buttons[i], x + i * segment, 70);
            }

            for (const auto pre : {true, false})
            {
                juce::ToggleButton toggle;
                toggle.setLookAndFeel (&prePostLook);
                themed.adopt (toggle);
                toggle.setToggleState (pre, juce::dontSendNotification);
                toggle.setBounds (0, 0, 107 * scale, 19 * scale);
                // Pre selected at y 120, Post selected at y 160, matching the rows the pixel
                // checks sample.
                paintAt (toggle, x, pre ? 120 : 160);
                toggle.setLookAndFeel (nullptr);
            }

            int y = 200;
            for (const auto& [id, name] :
                 {std::pair<const char*, const char*>{ParameterIDs::in, "In"}, {ParameterIDs::mix, "Mix"}})
            {
                juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
                slider.setName (name);
                slider.setComponentID (id);
                slider.setLookAndFeel (&textLook);
                themed.adopt (slider);
                slider.setBounds (0, 0, 112 * scale, 18 * scale);
                paintAt (slider, x, y);
                slider.setLookAndFeel (nullptr);
                y += 20 * scale;
            }

            // As the band displays push them: dimmed when off, text when on.
            int letterX = x;
            for (auto* look : {&soloLook, &bypassLook})
                for (const auto on : {false, true})
                {
                    // Set on every pass because the same two looks serve both panels, and the
                    // theme's colours differ between them.
                    look->offColour = theme.dimmed;
                    look->onColour = theme.text;
                    look->font = look->font.withHeight (14.0f * (float) scale);
                    juce::ToggleButton button;
                    button.setLookAndFeel (look);
                    button.setToggleState (on, juce::dontSendNotification);
                    button.setBounds (0, 0, 18 * scale, 18 * scale);
                    paintAt (button, letterX, 290);
                    button.setLookAndFeel (nullptr);
                    // 22 pixels per letter at scale 1: the 18-pixel button plus a 4-pixel gap,
                    // both doubled at scale 2.
                    letterX += 22 * scale;
                }
        }
        // The next theme's panel starts one panel width to the right.
        left += panelWidth;
    }

    // Two levels up from the executable: the parent of the folder that holds it.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getParentDirectory()
                            .getChildFile ("pictures");
    ASSERT_TRUE (folder.createDirectory());

    // The larger copies in each panel: the chosen option of each switch filled in the
    // accent, the others in the background. Default: background 1f1f1f, accent 5eafb6;
    // Golden: ffffff, 000f08.
    const struct
    {
        int x, y;
        bool chosen;
        const char* what;
    } pixels[] = {
        {382, 38, false, "1x"},           {407, 38, true, "2x, chosen"}, {485, 88, true, "three bands, chosen"},
        {348, 138, true, "Pre, chosen"},  {512, 137, false, "Post"},     {348, 178, false, "Pre"},
        {512, 177, true, "Post, chosen"},
    };
    const juce::uint32 background[] = {0xff1f1f1f, 0xffffffff}, accent[] = {0xff5eafb6, 0xff000f08};
    // The right panel's pixels are the same points shifted by one panel width.
    for (int panel = 0; panel < 2; ++panel)
        for (const auto& p : pixels)
            EXPECT_EQ (picture.getPixelAt (panelWidth * panel + p.x, p.y).getARGB(),
                       p.chosen ? accent[panel] : background[panel])
                << "panel " << panel << ": " << p.what;

    const auto file = folder.getChildFile ("controls.png");
    // Deleted first because a JUCE FileOutputStream opened on an existing file writes at its end
    // rather than replacing it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}
} // namespace EditorControlsTest
