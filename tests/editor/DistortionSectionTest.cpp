/*
 * Tests for the distortion section. A pre section and a post section are built over one
 * processor's parameter tree and that processor's per-stage level members. They are then checked
 * for the layout their bounds produce, their child order, knob labels on hover, knob drags and
 * button clicks, theme colours and text drawing, and a saved picture. Mouse tests put one section
 * on the desktop with showInWindow and drive it through sendMouse, which needs that window's peer.
 * Each loop pass then moves the mouse away and removes the window; the destructor does the same
 * for a window a failed assertion left showing. Painting tests draw into offscreen images instead.
 */
#include "editor/DistortionSection.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include "DesktopCheck.h"
#include "TestPictures.h"
#include "ThemedParent.h"
#include "Components/ArcSlider.h"
#include "Resources/FontDaysOne.h"

#include <array>
#include <memory>

using namespace Dovrel;

namespace DistortionSectionTest
{
using Rect = juce::Rectangle<int>;

// Runs the knob look's label function on an empty string and returns what it wrote, so tests can
// tell whether a knob shows its role name or its parameter's value text.
juce::String labelOf (OV::ArcSlider& knob)
{
    juce::String text;
    knob.look.labelFunction (text);
    return text;
}

/** Both stages' sections on one processor, as the editor holds them. */
class DistortionSectionTest : public ::testing::Test
{
protected:
    // Both sections start at the 340 by 189 size the layout cases treat as the editor's default,
    // so tests that never resize still see a laid-out section.
    DistortionSectionTest()
    {
        pre.setBounds (0, 0, 340, 189);
        post.setBounds (0, 0, 340, 189);
    }

    ~DistortionSectionTest() override
    {
        // window is set only by showInWindow and cleared by tests that finish their loop, so this
        // runs only when an assertion ended a test with a section still showing.
        if (window != nullptr)
        {
            // Leave the shared mouse source released and away from anything of ours.
            sendMouse ({-50, -50}, {});
            window->removeFromDesktop();
        }
    }

    // getParameter gives null for an id the tree lacks, and this dereferences it unchecked, so
    // every id passed here must exist in the processor's layout.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }

    // Reads the plain value the audio side sees (e.g. numBands as 1, 2 or 3), unlike
    // parameter(id).getValue(), which is normalised to 0 to 1.
    float valueOf (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    /** A change as a host makes it, on the message thread. */
    void setFromHost (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        // setValueNotifyingHost takes a normalised value, so the plain value goes through the
        // parameter's own range first: on a range from 0 to 2, a value of 0.5 becomes 0.25.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        p.endChangeGesture();
    }

    // Any prefix other than "pre" yields the post section.
    DistortionSection& sectionFor (const juce::String& prefix) { return prefix == "pre" ? pre : post; }

    /** Puts a section in a window of its own, so that mouse events travel the real
        route from the window through the mouse source to the component under it. */
    void showInWindow (DistortionSection& section)
    {
        const auto problem = desktopProblem();
        // A fatal assertion in a helper returns only from the helper, which is why every caller
        // wraps showInWindow in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE (problem.empty()) << problem;
        // Recorded before the section joins the desktop, so the destructor can remove it even if a
        // later step fails.
        window = &section;
        section.setVisible (true);
        section.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        section.toFront (false);
        // Pumps the message loop for 300 ms so the platform can create and show the window before
        // any mouse event is sent to its peer.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    void sendMouse (juce::Point<int> positionInWindow, juce::ModifierKeys buttons)
    {
        auto* peer = window->getPeer();
        // getPeer is null for a component not on the desktop, so sendMouse is usable only after
        // showInWindow.
        ASSERT_NE (peer, nullptr);
        time += 1000; // far enough apart never to count as a double click
        // The event goes to the peer in window coordinates, as the platform would post it; the
        // peer finds the component under the point and derives enter, exit, press, drag and
        // release from the change in position and buttons.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInWindow.toFloat(), buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
    }

    juce::Point<int> centreOf (juce::Component& child)
    {
        // sendMouse expects window coordinates, so the child's centre is converted from the
        // child's own space.
        return window->getLocalPoint (&child, child.getLocalBounds().getCentre());
    }

    // An event with no buttons held is a plain move, which is what makes components under the
    // point see the mouse enter and leave.
    void moveTo (juce::Point<int> position) { sendMouse (position, {}); }

    void click (juce::Component& child)
    {
        // The move comes first so the child sees the mouse enter before the press, as with a real
        // pointer; press and release then happen at one point, making a single click.
        const auto centre = centreOf (child);
        moveTo (centre);
        sendMouse (centre, juce::ModifierKeys::leftButtonModifier);
        sendMouse (centre, {});
    }

    void drag (juce::Component& child, juce::Point<int> offset)
    {
        // The path passes through the midpoint so the component gets two drag events before
        // release; offset / 2 uses integer division, so {0, -40} stops at {0, -20} on the way.
        const auto start = centreOf (child);
        moveTo (start);
        sendMouse (start, juce::ModifierKeys::leftButtonModifier);
        sendMouse (start + offset / 2, juce::ModifierKeys::leftButtonModifier);
        sendMouse (start + offset, juce::ModifierKeys::leftButtonModifier);
        sendMouse (start + offset, {});
    }

    juce::Image paint (juce::Component& component)
    {
        // The size is kept at least 1 by 1 so that a component laid out to zero width or height
        // still yields a valid, empty image; the image starts fully transparent.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                           juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        return image;
    }

    /** The button as its look draws it, against nothing but the given text. */
    bool drawsOnly (juce::ToggleButton& button, const juce::String& text, juce::Colour colour)
    {
        // The reference is the button's full area with only centred text, in a Days One font of
        // height button height / 1.2: 12.5 for a 15-pixel toggle at the default size. The final
        // true lets drawText shorten text that does not fit with an ellipsis.
        juce::Image expected (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.setColour (colour);
            g.setFont (juce::Font (OV::getFontDaysOne ((float) button.getHeight() / 1.2f)));
            g.drawText (text, 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, true);
        }

        // Any border, fill or tick the button draws besides the text makes the images differ.
        return sameImage (paint (button), expected);
    }

    DovrelAudioProcessor processor;
    // Both sections share one parameter tree; each is given its own stage's level members and
    // prefix, which the tests use to tell the stages apart.
    DistortionSection pre{processor.apvts, processor.preLevelNegative, processor.preLevelPositive, "pre"};
    DistortionSection post{processor.apvts, processor.postLevelNegative, processor.postLevelPositive, "post"};
    ThemedParent themed; // the editor's look; sections go into it only where a theme is chosen
    // The section currently on the desktop for mouse tests, or null when none is.
    DistortionSection* window = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F (DistortionSectionTest, LayoutCutsTheSectionByProportions)
{
    // One size and the bounds expected for each child at that size, with the divider and knob font
    // figures.
    struct Case
    {
        int width, height;
        Rect typeKnob, gainKnob, visualizer, slope, linearPhase;
        std::array<Rect, 3> bands;
        juce::Rectangle<float> divider;
        float dividerThickness, knobFontHeight;
    };

    // The last two cases are no wider than tall, so the left column gets zero width and only the
    // curve display keeps an area.
    const Case cases[] = {
        // The size the editor gives it at its default window size.
        {340,
         189,
         {0, 38, 68, 65},
         {68, 38, 68, 65},
         {156, 15, 159, 159},
         {0, 128, 68, 15},
         {68, 128, 68, 15},
         {{{12, 156, 37, 18}, {49, 156, 37, 18}, {86, 156, 38, 18}}},
         {9.1f, 104.1f, 117.8f, 19.8f},
         2.2f,
         65.0f / 4.5f},
        // Wide: the band buttons share the width that does not divide by three.
        {600,
         250,
         {0, 51, 157, 85},
         {157, 51, 158, 85},
         {356, 20, 210, 210},
         {0, 170, 157, 19},
         {157, 170, 158, 19},
         {{{28, 206, 86, 24}, {114, 206, 86, 24}, {200, 206, 87, 24}}},
         {19.979f, 137.45f, 275.041f, 26.1f},
         2.9f,
         85.0f / 4.5f},
        // Narrower than tall: no room left of the curve, which spans the width less its margins.
        {150,
         300,
         {0, 62, 0, 102},
         {0, 62, 0, 102},
         {4, 12, 126, 276},
         {0, 204, 0, 23},
         {0, 204, 0, 23},
         {{{0, 247, 0, 30}, {0, 247, 0, 30}, {0, 247, 0, 30}}},
         {1.75f, 165.75f, 0.0f, 31.5f},
         3.5f,
         102.0f / 4.5f},
        {189,
         189,
         {0, 38, 0, 65},
         {0, 38, 0, 65},
         {5, 15, 159, 159},
         {0, 128, 0, 15},
         {0, 128, 0, 15},
         {{{0, 156, 0, 18}, {0, 156, 0, 18}, {0, 156, 0, 18}}},
         {1.1f, 104.1f, 0.0f, 19.8f},
         2.2f,
         65.0f / 4.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // Only the post section is resized here.
        post.setBounds (0, 0, c.width, c.height);

        EXPECT_EQ (post.typeKnob.getBounds(), c.typeKnob);
        EXPECT_EQ (post.gainKnob.getBounds(), c.gainKnob);
        EXPECT_EQ (post.visualizer.getBounds(), c.visualizer);
        EXPECT_EQ (post.slopeButton.getBounds(), c.slope);
        EXPECT_EQ (post.linearPhaseButton.getBounds(), c.linearPhase);

        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (post.bandButtons[i].getBounds(), c.bands[i]) << "band button " << i + 1;

        // The divider area is in floating point, so each edge is compared within 0.01 rather than
        // exactly.
        const auto divider = post.getDividerArea();
        EXPECT_NEAR (divider.getX(), c.divider.getX(), 0.01f);
        EXPECT_NEAR (divider.getY(), c.divider.getY(), 0.01f);
        EXPECT_NEAR (divider.getWidth(), c.divider.getWidth(), 0.01f);
        EXPECT_NEAR (divider.getHeight(), c.divider.getHeight(), 0.01f);
        EXPECT_NEAR (post.dividerThickness, c.dividerThickness, 0.001f);

        for (auto* knob : {&post.typeKnob, &post.gainKnob})
        {
            // The expected knob font height is the knob height divided by 4.5, e.g. 65 / 4.5 ≈
            // 14.44 at the default size, whatever the width.
            EXPECT_NEAR (knob->look.font.getHeight(), c.knobFontHeight, 0.01f);
            EXPECT_FLOAT_EQ (knob->look.sizeDivisor, 1.76f);
        }

        // Without a left column nothing is drawn beside the curve display, not even a dot of divider.
        const auto image = paint (post);

        // Only for the cases without a left column: every pixel left of the curve display must
        // stay fully transparent; ASSERT stops at the first stray pixel instead of reporting
        // thousands.
        if (c.typeKnob.getWidth() == 0)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.visualizer.getX(); ++x)
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST_F (DistortionSectionTest, ResizingSetsTheBandButtonProportionsForTheirWideShape)
{
    // Checked on a section that has only had its constructor's bounds, so these proportions are in
    // place from the first layout.
    EXPECT_FLOAT_EQ (pre.bandLook.textHeightDivisor, 1.2f);
    EXPECT_FLOAT_EQ (pre.bandLook.strokeDivisor, 8.0f);
    EXPECT_FLOAT_EQ (pre.bandLook.cornerDivisor, 6.0f);

    // All three band buttons use the section's single band look, so a change to its divisors
    // reaches each of them.
    for (auto& button : pre.bandButtons)
        EXPECT_EQ (&button.getLookAndFeel(), &pre.bandLook);
}

TEST_F (DistortionSectionTest, ChildrenAreStackedInTheirOrder)
{
    // Child index order is stacking order, the first at the back, so this also fixes which child
    // is on top where bounds overlap.
    const juce::Component* expected[] = {&pre.typeKnob,       &pre.gainKnob,          &pre.visualizer,
                                         &pre.slopeButton,    &pre.linearPhaseButton, &pre.bandButtons[0],
                                         &pre.bandButtons[1], &pre.bandButtons[2]};

    ASSERT_EQ (pre.getNumChildComponents(), 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (pre.getChildComponent (i), expected[i]) << i;
        EXPECT_TRUE (expected[i]->isVisible()) << i;
    }

    // Each band button's ID is the number of bands it chooses; the click test shows button i
    // setting numBands to i + 1.
    EXPECT_EQ (pre.bandButtons[0].getComponentID(), "1");
    EXPECT_EQ (pre.bandButtons[1].getComponentID(), "2");
    EXPECT_EQ (pre.bandButtons[2].getComponentID(), "3");
}

TEST_F (DistortionSectionTest, KnobsNameTheirRoleAtRestAndTheirStagesValueUnderTheMouse)
{
    // Different values per stage (type and gain are stored normalised), so that a knob
    // showing the other stage's value shows.
    setFromHost (ParameterIDs::preType, 0.3f);
    setFromHost (ParameterIDs::postType, 0.8f);
    setFromHost (ParameterIDs::preGain, -0.25f);
    setFromHost (ParameterIDs::postGain, 0.5f);
    // If both stages' texts were equal, the later checks could not show a knob reading the other
    // stage's value, so the test stops here.
    ASSERT_NE (parameter (ParameterIDs::preType).getCurrentValueAsText(),
               parameter (ParameterIDs::postType).getCurrentValueAsText());
    ASSERT_NE (parameter (ParameterIDs::preGain).getCurrentValueAsText(),
               parameter (ParameterIDs::postGain).getCurrentValueAsText());

    for (auto* section : {&pre, &post})
    {
        SCOPED_TRACE (section->prefix.toStdString());
        ASSERT_NO_FATAL_FAILURE (showInWindow (*section));

        // These read the text afresh on each call, so they reflect any change a drag below makes
        // to the value.
        const auto typeText = [&] { return parameter (section->prefix + "Type").getCurrentValueAsText(); };
        const auto gainText = [&] { return parameter (section->prefix + "Gain").getCurrentValueAsText(); };

        EXPECT_EQ (labelOf (section->typeKnob), "Type");
        EXPECT_EQ (labelOf (section->gainKnob), "Gain");

        // Hovering one knob switches only that knob to its value text; the other keeps its role
        // name.
        moveTo (centreOf (section->typeKnob));
        EXPECT_EQ (labelOf (section->typeKnob), typeText());
        EXPECT_NE (labelOf (section->typeKnob), "Type");
        EXPECT_EQ (labelOf (section->gainKnob), "Gain");

        moveTo (centreOf (section->gainKnob));
        EXPECT_EQ (labelOf (section->typeKnob), "Type");
        EXPECT_EQ (labelOf (section->gainKnob), gainText());
        EXPECT_NE (labelOf (section->gainKnob), "Gain");

        // Moving onto the curve display takes the mouse off both knobs, so both return to their
        // names.
        moveTo (centreOf (section->visualizer));
        EXPECT_EQ (labelOf (section->typeKnob), "Type");
        EXPECT_EQ (labelOf (section->gainKnob), "Gain");

        // A drag that leaves the knob keeps showing the value until the button is released.
        const auto start = centreOf (section->typeKnob);
        moveTo (start);
        sendMouse (start, juce::ModifierKeys::leftButtonModifier);
        // The pointer is now over the curve display with the button still held, yet the knob that
        // took the press keeps showing its value.
        sendMouse (centreOf (section->visualizer), juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ (labelOf (section->typeKnob), typeText());
        sendMouse (centreOf (section->visualizer), {});
        EXPECT_EQ (labelOf (section->typeKnob), "Type");

        // Moves the released mouse off the window before removing it, so no component keeps a
        // hover state into the next pass.
        sendMouse ({-50, -50}, {});
        section->removeFromDesktop();
        // Cleared so the destructor does not act on a section already off the desktop.
        window = nullptr;
    }
}

TEST_F (DistortionSectionTest, KnobsDragTheirOwnStagesParametersAtTheirOwnSpeed)
{
    struct Case
    {
        const char* prefix;
        const char* id;
        const char* otherStageID;
        bool gain;
        // The pixels a vertical drag must travel to move the normalised value from 0 to 1.
        float pixelsForFullRange;
    };

    const Case cases[] = {
        {"pre", ParameterIDs::preType, ParameterIDs::postType, false, 250.0f},
        {"pre", ParameterIDs::preGain, ParameterIDs::postGain, true, 1000.0f},
        {"post", ParameterIDs::postType, ParameterIDs::preType, false, 250.0f},
        {"post", ParameterIDs::postGain, ParameterIDs::preGain, true, 1000.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& section = sectionFor (c.prefix);
        ASSERT_NO_FATAL_FAILURE (showInWindow (section));

        // getValue is normalised, so the change compares directly with 40 / pixels for the full
        // range: 0.16 for a type knob, 0.04 for a gain knob.
        const auto before = parameter (c.id).getValue();
        const auto otherBefore = parameter (c.otherStageID).getValue();

        // Dragging up by 40 pixels raises the value by 40 / (pixels for the full range).
        drag (c.gain ? section.gainKnob : section.typeKnob, {0, -40});

        EXPECT_NEAR (parameter (c.id).getValue() - before, 40.0f / c.pixelsForFullRange, 0.01f);
        // Exact equality: a drag on one stage's knob must not touch the other stage's parameter at
        // all.
        EXPECT_EQ (parameter (c.otherStageID).getValue(), otherBefore);

        sendMouse ({-50, -50}, {});
        section.removeFromDesktop();
        window = nullptr;
    }
}

TEST_F (DistortionSectionTest, TogglesAndBandButtonsSetTheSharedParameters)
{
    for (auto* section : {&pre, &post})
    {
        SCOPED_TRACE (section->prefix.toStdString());
        ASSERT_NO_FATAL_FAILURE (showInWindow (*section));

        // The slope and linear-phase IDs have no stage prefix, so both sections' buttons set the
        // same two parameters.
        const auto slope = valueOf (ParameterIDs::softerMultibandSlope);
        click (section->slopeButton);
        EXPECT_NE (valueOf (ParameterIDs::softerMultibandSlope), slope);

        const auto linearPhase = valueOf (ParameterIDs::linearPhase);
        click (section->linearPhaseButton);
        EXPECT_NE (valueOf (ParameterIDs::linearPhase), linearPhase);

        // The sequence ends by going from three bands back to two, so both raising and lowering
        // the count are checked.
        for (int i : {0, 1, 2, 1})
        {
            click (section->bandButtons[(size_t) i]);
            EXPECT_EQ (valueOf (ParameterIDs::numBands), (float) (i + 1));

            // The toggle states are checked on both sections after each click, including the one
            // that was not clicked: exactly the button for the chosen count is on in each.
            for (auto* shown : {&pre, &post})
                for (int j = 0; j < 3; ++j)
                    EXPECT_EQ (shown->bandButtons[(size_t) j].getToggleState(), i == j) << i << " " << j;
        }

        sendMouse ({-50, -50}, {});
        section->removeFromDesktop();
        window = nullptr;
    }
}

TEST_F (DistortionSectionTest, TextTogglesShowTheirStateAsTextOnly)
{
    struct Case
    {
        const char* id;
        float value;
        bool slope;
        const char* text;
        bool dimmed;
    };

    // Slope shows its dB per octave for either state, while linear phase always reads the same and
    // is dimmed when off.
    const Case cases[] = {
        {ParameterIDs::softerMultibandSlope, 1.0f, true, "12 dB/oct", false},
        {ParameterIDs::softerMultibandSlope, 0.0f, true, "24 dB/oct", false},
        {ParameterIDs::linearPhase, 1.0f, false, "Lin-Phase", false},
        {ParameterIDs::linearPhase, 0.0f, false, "Lin-Phase", true},
    };

    // Both sections go into the themed parent so that setTheme reaches them.
    themed.adopt (pre);
    themed.adopt (post);

    // Themes 0 and 8 are the dark default and a light one, so the text colours of both kinds are
    // checked.
    for (int themeIndex : {0, 8})
    {
        themed.setTheme (themeIndex);
        const auto& theme = themed.theme();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value) + " theme " + juce::String (themeIndex));
            setFromHost (c.id, c.value);

            for (auto* section : {&pre, &post})
            {
                auto& button = c.slope ? section->slopeButton : section->linearPhaseButton;
                // The toggle state follows the host value, on above 0.5.
                EXPECT_EQ (button.getToggleState(), c.value > 0.5f);
                EXPECT_TRUE (drawsOnly (button, c.text, c.dimmed ? theme.dimmed : theme.text)) << section->prefix;
            }
        }
    }
}

TEST_F (DistortionSectionTest, SlopeTextKeepsToItsButtonsHeight)
{
    // A narrow button: the text is shortened rather than drawn beyond it.
    pre.setBounds (0, 0, 300, 189);
    // At 300 wide the slope button is 50 pixels wide. Because drawsOnly uses ellipsis-enabled
    // text, a shortened label still matches its reference, but text drawn past the button's edge
    // would not.
    ASSERT_EQ (pre.slopeButton.getWidth(), 50);
    setFromHost (ParameterIDs::softerMultibandSlope, 1.0f);
    EXPECT_TRUE (drawsOnly (pre.slopeButton, "12 dB/oct", themed.theme().text));
}

TEST_F (DistortionSectionTest, EachThemeOfTheLookReachesTheKnobsAndTheDivider)
{
    themed.adopt (pre);

    // Theme 3 is only painted here, not in the toggle tests.
    for (int themeIndex : {0, 8, 3})
    {
        SCOPED_TRACE (themeIndex);
        themed.setTheme (themeIndex);
        const auto& theme = themed.theme();

        const auto image = paint (pre);

        for (auto* knob : {&pre.typeKnob, &pre.gainKnob})
        {
            EXPECT_EQ (knob->look.spareColour, theme.text);
            EXPECT_EQ (knob->look.valueColour, theme.accent);
            EXPECT_EQ (knob->look.bodyColour, theme.text);
            EXPECT_EQ (knob->look.inactiveValueColour, theme.dimmed);
        }

        // The divider runs through the middle of its row, in the text colour, and nowhere else.
        const auto divider = pre.getDividerArea();
        // Subtracting 0.5 turns the divider's centre coordinate into the index of the pixel row
        // covering it. At the default size the divider spans 104.1 to 123.9, a centre of 114.0.
        const auto y = juce::roundToInt (divider.getCentreY() - 0.5f);
        EXPECT_EQ (image.getPixelAt (juce::roundToInt (divider.getCentreX()), y), theme.text);
        // The divider row must be the only one drawn: two pixels above the area and three pixels
        // right of its end stay transparent.
        EXPECT_EQ (image.getPixelAt (juce::roundToInt (divider.getCentreX()), (int) divider.getY() - 2).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt ((int) divider.getRight() + 3, y).getAlpha(), 0);
    }
}

TEST_F (DistortionSectionTest, Picture)
{
    // Both stages with their curves bent and their input bands showing.
    setFromHost (ParameterIDs::preDist, 0.7f);
    setFromHost (ParameterIDs::preDrive, 0.5f);
    setFromHost (ParameterIDs::preType, 0.4f);
    setFromHost (ParameterIDs::preGain, -0.125f);
    setFromHost (ParameterIDs::postDist, 1.0f);
    setFromHost (ParameterIDs::postDrive, 0.8f);
    setFromHost (ParameterIDs::postType, 0.8f);
    setFromHost (ParameterIDs::postGain, 0.375f);
    setFromHost (ParameterIDs::numBands, 2.0f);
    setFromHost (ParameterIDs::linearPhase, 1.0f);
    // The level members are written directly, as the audio side would, since they are not
    // parameters.
    processor.preLevelNegative = -0.6f;
    processor.preLevelPositive = 0.45f;
    processor.postLevelNegative = -0.9f;
    processor.postLevelPositive = 0.8f;

    // Drawn at twice the size, as on a high-density screen, to show the details.
    const int width = 2 * 340, rowHeight = 189, scale = 2;
    // 1360 by 756: two sections side by side, two theme rows, all doubled.
    juce::Image picture (juce::Image::ARGB, scale * width, scale * 2 * rowHeight, true);
    juce::Graphics g (picture);
    // The transform scales every drawing by 2, so the sections paint at double resolution without
    // changing their bounds.
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    const int themes[] = {0, 8};
    themed.adopt (pre);
    themed.adopt (post);

    for (int row = 0; row < 2; ++row)
    {
        themed.setTheme (themes[row]);
        const auto top = row * rowHeight;

        // Each row's background is filled first, because sections paint over a transparent image.
        g.setColour (themed.theme().background);
        g.fillRect (0, top, width, rowHeight);

        int x = 0;

        for (auto* section : {&pre, &post})
        {
            // The saved state undoes setOrigin after each section, so the offsets for the post
            // section and the second row do not accumulate.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, top);
            section->paintEntireComponent (g, false);
            x += 340;
        }
    }

    // In each curve display the input's span in the text colour, the rest in the background:
    // the pre stage saw -0.6 ... 0.45 (edges near x = 378 and 540 of the doubled picture),
    // the post stage -0.9 ... 0.8 (up to x = 1270). The two-band button in the accent.
    // Default: background 1f1f1f, text ebebeb, accent 5eafb6; Golden: ffffff, bb9457, 000f08.
    enum Role
    {
        background,
        text,
        accent
    };
    const struct
    {
        int x, y;
        Role role;
        const char* what;
    } pixels[] = {
        {370, 300, background, "pre display below -0.6"},
        {390, 300, text, "pre display at -0.55"},
        {528, 300, text, "pre display at 0.4"},
        {550, 300, background, "pre display above 0.45"},
        {1030, 300, text, "post display at -0.8"},
        {1262, 300, text, "post display at 0.75"},
        {1285, 300, background, "post display above 0.8"},
        {110, 335, accent, "two bands chosen"},
        {50, 335, background, "one band not chosen"},
    };
    // Indexed by row, then by role; the enum values give the column.
    const juce::uint32 colours[2][3] = {{0xff1f1f1f, 0xffebebeb, 0xff5eafb6}, {0xffffffff, 0xffbb9457, 0xff000f08}};
    for (int row = 0; row < 2; ++row)
        for (const auto& p : pixels)
            EXPECT_EQ (picture.getPixelAt (p.x, scale * rowHeight * row + p.y).getARGB(), colours[row][p.role])
                << "row " << row << ": " << p.what;

    auto file = picturesFolder().getChildFile ("distortion-section.png");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // FileOutputStream appends to an existing file, so the old picture is removed first.
    file.deleteFile();

    {
        // The inner scope closes the stream, flushing the PNG before the file's size is checked.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
    }

    EXPECT_GT (file.getSize(), 0);
}
} // namespace DistortionSectionTest
