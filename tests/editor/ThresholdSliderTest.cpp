/*
 * Tests ThresholdSlider, the band display with a two-thumb threshold scale, a gain slider, solo,
 * bypass and expansion buttons and input and output meters, against a real DovrelAudioProcessor's
 * parameters. The Bands fixture builds the Low, Mid and High bands, links each to the other two
 * and places them under a ThemedParent. Tests drive the bands with synthetic mouse events and
 * host-thread automation, and they run deliverPendingMessages after each step so that asynchronous
 * updates land before the checks. Parameterised suites cover layout sizes, Command gap linking,
 * Alt copying to other bands, double-click defaults, gain text, meter levels, themes and buttons.
 */
#include "GestureRecordingProcessor.h"
#include "plugin/PluginProcessor.h"
#include "editor/ThresholdSlider.h"

#include "ThemedParent.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace Dovrel;

using attachment_tests::automateFromHostThread;
using attachment_tests::deliverPendingMessages;

namespace ThresholdSliderTest
{
// Parameters are stored as floats but compared as doubles, so exact equality would fail on
// rounding.
constexpr double tolerance = 1.0e-5;

// Builds a left-button event with the event and origin components both set to `component` and all
// timestamps equal. The final flag marks the event as a drag whenever the position differs from
// the press position.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                          int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                             &component, now, downPosition, now, numberOfClicks, position != downPosition);
}

// The slider reports these thumbs as 1 and 2, as the drag helper asserts; 0 means no thumb.
enum class Thumb
{
    lower,
    upper
};

// On a two-value slider the lower thumb holds the minimum and the upper thumb holds the maximum.
double valueOf (juce::Slider& slider, Thumb thumb)
{
    return thumb == Thumb::lower ? slider.getMinValue() : slider.getMaxValue();
}

// Counts slider value changes only for its own lifetime; the destructor unregisters it so the
// slider is not left pointing at a dead listener.
struct ChangeCounter : private juce::Slider::Listener
{
    explicit ChangeCounter (juce::Slider& sliderToWatch) : slider (sliderToWatch) { slider.addListener (this); }
    ~ChangeCounter() override { slider.removeListener (this); }

    int changes = 0;

private:
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    juce::Slider& slider;
};

/** The three band displays wired to each other as the editor wires them, on a real
    processor, each laid out as in a 600-pixel-wide editor, under the editor's look. */
struct Bands
{
    // By the time the body runs, all members are constructed in declaration order, including the
    // band linking.
    explicit Bands (int themeIndex = 0)
    {
        for (auto* band : all())
        {
            band->setBounds (0, 0, width, height);
            // adopt adds each band to the themed parent and sends it a look-and-feel change.
            themed.adopt (*band);
        }
        // The theme is set after adoption, so every band receives the change notice for the chosen
        // theme.
        themed.setTheme (themeIndex);
    }

    std::array<ThresholdSlider*, 3> all() { return {&low, &mid, &high}; }

    // Reads the raw, denormalised parameter value that the processor sees.
    float parameterValue (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    /** Sets a parameter as a host does from its own thread and lets the interface follow. */
    void setFromHost (const juce::String& id, float value)
    {
        // Sets the parameter from a non-message thread, as a host would. The slider only follows
        // once the queued messages are delivered on the next line.
        automateFromHostThread (*processor.apvts.getParameter (id), value);
        deliverPendingMessages();
    }

    /** Presses on a threshold line, drags it in small steps to `to` and lets go,
        letting the message loop run between the steps as it does between mouse moves. */
    static void drag (ThresholdSlider& band, Thumb thumb, double to, int steps = 10)
    {
        // The press lands on the thumb's current pixel at mid-width, so the slider picks that
        // thumb rather than the other one.
        auto& slider = band.thresholdSlider;
        const auto x = (float) slider.getWidth() * 0.5f;
        const juce::Point<float> down (x, slider.getPositionOfValue (valueOf (slider, thumb)));
        const auto endY = slider.getPositionOfValue (to);

        slider.mouseDown (mouseAt (slider, down, down));
        deliverPendingMessages();
        // ASSERT inside a void helper returns only from drag, not from the calling test. The test
        // then goes on to check values after a drag that never happened.
        ASSERT_EQ (slider.getThumbBeingDragged(), thumb == Thumb::lower ? 1 : 2);

        juce::Point<float> position = down;
        for (int step = 1; step <= steps; ++step)
        {
            // Interpolates linearly from the press to the target. With ten steps, step 5 lands
            // halfway down.
            position = {x, down.y + (endY - down.y) * (float) step / (float) steps};
            slider.mouseDrag (mouseAt (slider, position, down));
            deliverPendingMessages();
        }

        slider.mouseUp (mouseAt (slider, position, down));
        deliverPendingMessages();

        // Once the drag is over, the linked values must have settled: no change may
        // keep bouncing between the slider and its rounded parameter values.
        ChangeCounter counter (slider);
        deliverPendingMessages();
        EXPECT_EQ (counter.changes, 0);
    }

    // A 90×300 band matches the first layout case.
    static constexpr int width = 90, height = 300;

    // The processor is declared first because the three bands bind to its apvts and visualiser
    // data. `themed` is declared after the bands, so it is destroyed before them and its
    // destructor removes them as children.
    DovrelAudioProcessor processor;
    ThresholdSlider low{processor.apvts, "Low", processor.lowVisualizerData};
    ThresholdSlider mid{processor.apvts, "Mid", processor.midVisualizerData};
    ThresholdSlider high{processor.apvts, "High", processor.highVisualizerData};
    ThemedParent themed;
    // Linked once all three exist, as the editor links them.
    const bool linked = [this]
    {
        // The initialiser runs in member order, after low, mid and high exist. Each band gets the
        // other two bands' threshold sliders.
        low.linkOtherBands (mid.thresholdSlider, high.thresholdSlider);
        mid.linkOtherBands (low.thresholdSlider, high.thresholdSlider);
        high.linkOtherBands (low.thresholdSlider, mid.thresholdSlider);
        return true;
    }();
};

// The image starts transparent, so pixels the band leaves unpainted keep alpha 0, which the wash
// test relies on.
juce::Image paintBand (ThresholdSlider& band)
{
    juce::Image image (juce::Image::ARGB, band.getWidth(), band.getHeight(), true);
    juce::Graphics g (image);
    band.paintEntireComponent (g, true);
    return image;
}

class ThresholdSliderTest : public ::testing::Test
{
protected:
    Bands bands;
};

//==============================================================================
struct LayoutCase
{
    int width, height;
    juce::Rectangle<int> name, solo, bypass, expansion, scale, inputMeter, outputMeter;
};

class ThresholdSliderLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (ThresholdSliderLayoutTest, PlacesChildrenInProportionAndTheMetersEitherSideOfTheCentre)
{
    const auto& expected = GetParam();
    Bands bands;
    auto& band = bands.low;
    // Resizing lays the children out again at the case's size, overriding the fixture's 90×300.
    band.setBounds (0, 0, expected.width, expected.height);

    EXPECT_EQ (band.bandNameLabel.getBounds(), expected.name);
    EXPECT_EQ (band.soloButton.getBounds(), expected.solo);
    EXPECT_EQ (band.bypassButton.getBounds(), expected.bypass);
    EXPECT_EQ (band.expansionButton.getBounds(), expected.expansion);
    // The threshold and gain sliders share the scale's bounds; gain mode decides which one takes
    // the mouse.
    EXPECT_EQ (band.thresholdSlider.getBounds(), expected.scale);
    EXPECT_EQ (band.gainSlider.getBounds(), expected.scale);
    EXPECT_EQ (band.inputMeter.getBounds(), expected.inputMeter);
    EXPECT_EQ (band.outputMeter.getBounds(), expected.outputMeter);

    // The right third is left to the crossover fields between the bands.
    for (auto* child : band.getChildren())
        EXPECT_LE (child->getRight(), expected.width - expected.width / 3) << child->getName();
}

// In the 90×300 case, the right-third limit is 90 − 30 = 60, which matches the 60-wide name and
// scale. The scale's centre x = 30 splits the meters 10…26 and 34…50 with 4 pixels each side. In
// the 150×400 case, the limit is 100, the centre is 50, and the meters sit at 17…44 and 56…83.
INSTANTIATE_TEST_SUITE_P (Sizes, ThresholdSliderLayoutTest,
                          ::testing::Values (LayoutCase{90,
                                                        300,
                                                        {0, 261, 60, 37},
                                                        {0, 0, 21, 21},
                                                        {21, 0, 21, 21},
                                                        {42, 6, 18, 9},
                                                        {0, 21, 60, 242},
                                                        {10, 21, 16, 242},
                                                        {34, 21, 16, 242}},
                                             LayoutCase{150,
                                                        400,
                                                        {0, 347, 100, 50},
                                                        {0, 0, 35, 29},
                                                        {35, 0, 35, 29},
                                                        {70, 7, 30, 13},
                                                        {0, 29, 100, 321},
                                                        {17, 29, 27, 321},
                                                        {56, 29, 27, 321}}));

//==============================================================================
TEST_F (ThresholdSliderTest, StartsAtTheStoredThresholdsAndFollowsTheHost)
{
    // These are the low band's stored defaults, 0.49 and 0.5775.
    EXPECT_NEAR (bands.low.thresholdSlider.getMinValue(), 0.49, tolerance);
    EXPECT_NEAR (bands.low.thresholdSlider.getMaxValue(), 0.5775, tolerance);

    // Alt linking is on, yet a host change is no drag and must not spread to other bands.
    bands.low.toggleEqualThresholdsLink (true);
    bands.setFromHost ("thresholdTopLow", 0.8f);
    bands.setFromHost ("thresholdBottomLow", 0.3f);

    EXPECT_NEAR (bands.low.thresholdSlider.getMaxValue(), 0.8, tolerance);
    EXPECT_NEAR (bands.low.thresholdSlider.getMinValue(), 0.3, tolerance);
    // These are the mid band's bottom default and the high band's top default, unchanged.
    EXPECT_NEAR (bands.parameterValue ("thresholdBottomMid"), 0.4775, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdTopHigh"), 0.55625, tolerance);
}

TEST_F (ThresholdSliderTest, AnUnlinkedDragMovesOnlyTheDraggedThreshold)
{
    Bands::drag (bands.low, Thumb::upper, 0.7);

    EXPECT_NEAR (bands.parameterValue ("thresholdTopLow"), 0.7, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdBottomLow"), 0.49, tolerance);
    // 0.6225 is the mid band's top default; the drag did not reach it.
    EXPECT_NEAR (bands.parameterValue ("thresholdTopMid"), 0.6225, tolerance);
}

//==============================================================================
struct CommandCase
{
    const char* name;
    Thumb dragged;
    double to;
    double expectedLower, expectedUpper;
};

class ThresholdSliderCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P (ThresholdSliderCommandTest, MovesBothThresholdsByTheGapRecordedWhenCommandWentDown)
{
    const auto& c = GetParam();
    Bands bands;
    // Turning the link on records the current gap, 0.5775 − 0.49 = 0.0875, which every linked drag
    // then keeps.
    bands.low.setThresholdsLinked (true);
    ASSERT_NEAR (bands.low.linkedGap, 0.5775 - 0.49, tolerance);

    Bands::drag (bands.low, c.dragged, c.to);

    EXPECT_NEAR (bands.parameterValue ("thresholdBottomLow"), c.expectedLower, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdTopLow"), c.expectedUpper, tolerance);
    EXPECT_NEAR (bands.low.thresholdSlider.getMinValue(), c.expectedLower, tolerance);
    EXPECT_NEAR (bands.low.thresholdSlider.getMaxValue(), c.expectedUpper, tolerance);

    // Other bands are not touched without Alt.
    EXPECT_NEAR (bands.parameterValue ("thresholdBottomMid"), 0.4775, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdTopMid"), 0.6225, tolerance);
}

// upperUp moves the top to 0.6775, so the bottom becomes 0.6775 − 0.0875 = 0.59. lowerDown moves
// the bottom to 0.39, so the top becomes 0.39 + 0.0875 = 0.4775. Dragging the top to 0.05 would
// put the bottom at −0.0375, so the bottom stops at 0. Dragging the bottom to 0.95 would put the
// top at 1.0375, so the top stops at 1.
INSTANTIATE_TEST_SUITE_P (Drags, ThresholdSliderCommandTest,
                          ::testing::Values (CommandCase{"upperUpByATenth", Thumb::upper, 0.6775, 0.59, 0.6775},
                                             CommandCase{"upperDownByATenth", Thumb::upper, 0.4775, 0.39, 0.4775},
                                             CommandCase{"lowerDownByATenth", Thumb::lower, 0.39, 0.39, 0.4775},
                                             // The lower line stops at 0 and the gap shrinks from there on.
                                             CommandCase{"upperTowardsTheBottom", Thumb::upper, 0.05, 0.0, 0.05},
                                             CommandCase{"lowerTowardsTheTop", Thumb::lower, 0.95, 0.95, 1.0}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ThresholdSliderTest, ReleasingCommandUnlinksAndTheNextPressTakesTheNewGap)
{
    bands.low.setThresholdsLinked (true);
    // The link is turned on and straight off with no drag, so the next drag is unlinked and only
    // the top moves.
    bands.low.setThresholdsLinked (false);
    Bands::drag (bands.low, Thumb::upper, 0.8);
    EXPECT_NEAR (bands.parameterValue ("thresholdBottomLow"), 0.49, tolerance);

    bands.low.setThresholdsLinked (true);
    // Relinking measures the gap afresh, 0.8 − 0.49 = 0.31, instead of reusing the old 0.0875.
    EXPECT_NEAR (bands.low.linkedGap, 0.8 - 0.49, tolerance);
}

//==============================================================================
struct AltCase
{
    const char* name;
    bool command;
    Thumb dragged;
    double by;
    // Mid and high thresholds before Alt went down, then after the low band's drag.
    std::array<double, 4> before; // mid lower, mid upper, high lower, high upper
    std::array<double, 4> after;
};

class ThresholdSliderAltTest : public ::testing::TestWithParam<AltCase>
{
};

TEST_P (ThresholdSliderAltTest, CopiesTheMoveToTheOtherBandsClampedToTheScale)
{
    const auto& c = GetParam();
    Bands bands;
    // The index order bottom-mid, top-mid, bottom-high, top-high matches the `before` and `after`
    // arrays.
    const char* const ids[] = {"thresholdBottomMid", "thresholdTopMid", "thresholdBottomHigh", "thresholdTopHigh"};

    // Upper values first, so that the lower ones are never pushed by them.
    for (auto i : {1, 3, 0, 2})
        bands.setFromHost (ids[i], (float) c.before[(size_t) i]);

    // Each case also chooses whether Command gap linking is on during the Alt drag.
    bands.low.setThresholdsLinked (c.command);
    bands.low.toggleEqualThresholdsLink (true);
    // The move is relative: the target is the dragged thumb's current value plus `by`.
    const auto from = valueOf (bands.low.thresholdSlider, c.dragged);
    Bands::drag (bands.low, c.dragged, from + c.by);

    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (bands.parameterValue (ids[i]), c.after[i], tolerance) << ids[i];

    // Once Alt is up, the low band moves alone again.
    bands.low.toggleEqualThresholdsLink (false);
    // The drag runs with Alt off, so the mid bottom must keep its post-drag value.
    Bands::drag (bands.low, Thumb::lower, 0.2);
    EXPECT_NEAR (bands.parameterValue ("thresholdBottomMid"), c.after[0], tolerance);
}

// lowerDown moves each bottom by −0.05: 0.4775 becomes 0.4275 and 0.49 becomes 0.44. In the
// clamped case, the mid bottom stops at 0 while the high bottom still moves the full 0.05. upperUp
// lifts the mid top from 0.95 only to 1.0, while the high top goes from 0.55625 to 0.65625.
INSTANTIATE_TEST_SUITE_P (
    Drags, ThresholdSliderAltTest,
    ::testing::Values (
        AltCase{
            "lowerDown", false, Thumb::lower, -0.05, {0.4775, 0.6225, 0.49, 0.55625}, {0.4275, 0.6225, 0.44, 0.55625}},
        AltCase{"lowerDownClampedAtZero",
                false,
                Thumb::lower,
                -0.05,
                {0.02, 0.6225, 0.49, 0.55625},
                {0.0, 0.6225, 0.44, 0.55625}},
        AltCase{"upperUpClampedAtOne",
                false,
                Thumb::upper,
                0.1,
                {0.4775, 0.95, 0.49, 0.55625},
                {0.4775, 1.0, 0.49, 0.65625}},
        // Command and Alt together: one drag moves both thresholds of all three bands.
        AltCase{
            "withCommand", true, Thumb::upper, 0.1, {0.4775, 0.6225, 0.49, 0.55625}, {0.5775, 0.7225, 0.59, 0.65625}}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ThresholdSliderTest, WithCommandAndAltTheLowBandMovesAlongToo)
{
    bands.low.setThresholdsLinked (true);
    bands.low.toggleEqualThresholdsLink (true);
    // The bottom falls by 0.1 from 0.49 to 0.39. Command carries the low top from 0.5775 to
    // 0.4775, and Alt moves both of the mid and high thresholds by the same −0.1.
    Bands::drag (bands.low, Thumb::lower, 0.39);

    EXPECT_NEAR (bands.parameterValue ("thresholdTopLow"), 0.4775, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdBottomMid"), 0.3775, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdTopMid"), 0.5225, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdBottomHigh"), 0.39, tolerance);
    EXPECT_NEAR (bands.parameterValue ("thresholdTopHigh"), 0.45625, tolerance);
}

//==============================================================================
struct DoubleClickCase
{
    const char* name;
    const char* band;
    float lower, upper; // before the double-click
    double defaultLower, defaultUpper;
};

class ThresholdSliderDoubleClickTest : public ::testing::TestWithParam<DoubleClickCase>
{
};

TEST_P (ThresholdSliderDoubleClickTest, RestoresBothDefaultsWhereverTheLinesWere)
{
    const auto& c = GetParam();
    Bands bands;
    // Only "Low" and "Mid" occur in the cases, so any other name falls to the mid band.
    auto& band = juce::String (c.band) == "Low" ? bands.low : bands.mid;
    const auto bottomId = juce::String ("thresholdBottom") + c.band;
    const auto topId = juce::String ("thresholdTop") + c.band;

    // The order keeps the new bottom from ever landing above the current top. In
    // bothAboveTheUpperDefault, 0.8 > 0.5775, so the top goes to 0.95 first and the bottom
    // follows.
    if (c.lower > band.thresholdSlider.getMaxValue())
    {
        bands.setFromHost (topId, c.upper);
        bands.setFromHost (bottomId, c.lower);
    }
    else
    {
        bands.setFromHost (bottomId, c.lower);
        bands.setFromHost (topId, c.upper);
    }

    const juce::Point<float> centre = band.thresholdSlider.getLocalBounds().getCentre().toFloat();
    // The event comes from the threshold slider but is handed to the band, which resets only when
    // the click comes from that slider.
    band.mouseDoubleClick (mouseAt (band.thresholdSlider, centre, centre, 2));
    deliverPendingMessages();

    EXPECT_NEAR (bands.parameterValue (bottomId), c.defaultLower, tolerance);
    EXPECT_NEAR (bands.parameterValue (topId), c.defaultUpper, tolerance);
}

// The mid band's defaults, 0.4775 and 0.6225, differ from the low band's 0.49 and 0.5775.
INSTANTIATE_TEST_SUITE_P (
    Positions, ThresholdSliderDoubleClickTest,
    ::testing::Values (DoubleClickCase{"linesApart", "Low", 0.3f, 0.9f, 0.49, 0.5775},
                       // Both lines below the lower default.
                       DoubleClickCase{"bothBelowTheLowerDefault", "Low", 0.1f, 0.15f, 0.49, 0.5775},
                       // Both lines above the upper default.
                       DoubleClickCase{"bothAboveTheUpperDefault", "Low", 0.8f, 0.95f, 0.49, 0.5775},
                       DoubleClickCase{"midBand", "Mid", 0.0f, 0.1f, 0.4775, 0.6225}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ThresholdSliderTest, DoubleClicksElsewhereRestoreNothing)
{
    bands.setFromHost ("thresholdTopLow", 0.9f);

    for (auto* component : std::initializer_list<juce::Component*>{&bands.low, &bands.low.gainSlider,
                                                                   &bands.low.bandNameLabel, &bands.low.soloButton})
    {
        // Each double-click comes from a different component: the band itself, the gain slider,
        // the name label and the solo button. None of them restores the 0.9 top.
        bands.low.mouseDoubleClick (mouseAt (*component, {2.0f, 2.0f}, {2.0f, 2.0f}, 2));
        deliverPendingMessages();
    }

    EXPECT_NEAR (bands.parameterValue ("thresholdTopLow"), 0.9, tolerance);
}

//==============================================================================
TEST_F (ThresholdSliderTest, BandGainModeHandsTheScaleToTheGainControlAndBack)
{
    auto& band = bands.low;
    band.setVisible (true); // hit-testing finds visible components only
    const auto inScale = band.thresholdSlider.getBounds().getCentre();

    band.setBandGainMode (true);
    EXPECT_FALSE (band.thresholdSlider.isEnabled());
    EXPECT_TRUE (band.gainSlider.isVisible());
    // In gain mode, hit-testing at the scale's centre reaches the gain slider, so presses there
    // change gain rather than the thresholds.
    EXPECT_EQ (band.getComponentAt (inScale), &band.gainSlider);

    // A drag of 100 pixels up is a tenth of the gain's full 1000-pixel travel.
    const auto start = band.gainSlider.getLocalBounds().getCentre().toFloat();
    const auto end = start.translated (0.0f, -100.0f);
    band.gainSlider.mouseDown (mouseAt (band.gainSlider, start, start));
    band.gainSlider.mouseDrag (mouseAt (band.gainSlider, end, start));
    band.gainSlider.mouseUp (mouseAt (band.gainSlider, end, start));
    deliverPendingMessages();
    // getValue is the normalised 0–1 value, so the tenth of travel reads as 0.6 here.
    EXPECT_NEAR (bands.processor.apvts.getParameter ("gainLow")->getValue(), 0.6, tolerance);

    band.setBandGainMode (false);
    EXPECT_TRUE (band.thresholdSlider.isEnabled());
    EXPECT_FALSE (band.gainSlider.isVisible());
    // With gain mode off, the same point belongs to the threshold slider again.
    EXPECT_EQ (band.getComponentAt (inScale), &band.thresholdSlider);
}

//==============================================================================
// The value of a threshold, in dB, shows while the mouse is over its line or drags it.
TEST_F (ThresholdSliderTest, AReadoutShowsTheThresholdUnderTheMouseOrBeingDragged)
{
    auto& band = bands.low;
    auto& slider = band.thresholdSlider;
    const auto x = (float) slider.getWidth() * 0.5f;
    const auto upperY = (float) slider.getPositionOfValue (slider.getMaxValue());
    const auto lowerY = (float) slider.getPositionOfValue (slider.getMinValue());
    const auto textOf = [this] (const char* id)
    {
        auto* parameter = bands.processor.apvts.getParameter (id);
        return parameter->getText (parameter->getValue(), 128);
    };

    struct Hover
    {
        const char* name;
        float y;
        int thumb;
    };
    // The thumb codes are 2 for upper, 1 for lower and 0 for none. A point a pixel inside either
    // line still picks that line, while the midpoint between the lines and y = 290 near the bottom
    // pick neither.
    for (const auto& hover :
         {Hover{"on the upper line", upperY + 1.0f, 2}, Hover{"on the lower line", lowerY - 1.0f, 1},
          Hover{"between the lines", (upperY + lowerY) * 0.5f, 0}, Hover{"far below", 290.0f, 0}})
    {
        band.mouseMove (mouseAt (slider, {x, hover.y}, {x, hover.y}));
        EXPECT_EQ (band.getReadoutThumb(), hover.thumb) << hover.name;
        // The readout area is empty exactly when no thumb is chosen.
        EXPECT_EQ (band.getReadoutArea().isEmpty(), hover.thumb == 0) << hover.name;
    }

    band.mouseMove (mouseAt (slider, {x, upperY}, {x, upperY}));
    // The readout uses the parameter's own text, with the 128-character limit, so it matches what
    // the host shows.
    EXPECT_EQ (band.getReadoutText(), textOf ("thresholdTopLow"));
    EXPECT_TRUE (band.getReadoutText().endsWith (" dB"));
    // Leaving the band clears the readout.
    band.mouseExit (mouseAt (slider, {x, upperY}, {x, upperY}));
    EXPECT_EQ (band.getReadoutThumb(), 0);

    // While the lower line is dragged its value follows, wherever the mouse is.
    const juce::Point<float> down (x, lowerY);
    slider.mouseDown (mouseAt (slider, down, down));
    const juce::Point<float> moved (x, lowerY + 40.0f);
    slider.mouseDrag (mouseAt (slider, moved, down));
    deliverPendingMessages();
    // During the drag the mouse is 40 pixels off the line's old position, yet the readout stays on
    // the lower thumb.
    EXPECT_EQ (band.getReadoutThumb(), 1);
    EXPECT_EQ (band.getReadoutText(), textOf ("thresholdBottomLow"));
    // The area is compared in band coordinates: the slider's y plus the line's pixel position. The
    // readout sits at or below the lower line.
    EXPECT_GE (band.getReadoutArea().getY(),
               (float) slider.getY() + (float) slider.getPositionOfValue (slider.getMinValue()));
    EXPECT_TRUE (band.getLocalBounds().toFloat().contains (band.getReadoutArea()));
    slider.mouseUp (mouseAt (slider, moved, down));
    deliverPendingMessages();
    // Releasing the mouse ends the drag, and the readout clears with it.
    EXPECT_EQ (band.getReadoutThumb(), 0);

    // Band-gain mode and an inactive band show none.
    band.mouseMove (mouseAt (slider, {x, upperY}, {x, upperY}));
    // The mouse was last over the upper line, so only gain mode, and after it the inactive band,
    // can be what hides the readout.
    band.setBandGainMode (true);
    EXPECT_EQ (band.getReadoutThumb(), 0);
    band.setBandGainMode (false);
    band.bandActive = false;
    EXPECT_EQ (band.getReadoutThumb(), 0);
}

// Near the ends of the scale the readout turns to the other side of its line and stays inside.
TEST_F (ThresholdSliderTest, TheReadoutStaysInsideTheScaleAtItsEnds)
{
    auto& band = bands.mid;
    auto& slider = band.thresholdSlider;
    const auto scale = slider.getBounds().toFloat();

    for (const auto& [id, value] : {std::pair<const char*, float>{"thresholdTopMid", 1.0f},
                                    {"thresholdTopMid", 0.02f},
                                    {"thresholdBottomMid", 0.0f},
                                    {"thresholdBottomMid", 0.98f}})
    {
        // Opening the band fully before each case keeps the next value from being pushed by the
        // other thumb, for example a top of 0.02 against a bottom of 0.4775.
        bands.setFromHost ("thresholdTopMid", 1.0f);
        bands.setFromHost ("thresholdBottomMid", 0.0f);
        bands.setFromHost (id, value);
        const auto isTop = juce::String (id).contains ("Top");
        const auto y = (float) slider.getPositionOfValue (isTop ? slider.getMaxValue() : slider.getMinValue());
        // The mouse is moved onto the line just set, so the readout picks that line's thumb.
        band.mouseMove (mouseAt (slider, {5.0f, y}, {5.0f, y}));
        ASSERT_EQ (band.getReadoutThumb(), isTop ? 2 : 1) << id << " " << value;
        const auto area = band.getReadoutArea();
        // The scale's bounds and the readout area are both in band coordinates.
        EXPECT_GE (area.getY(), scale.getY()) << id << " " << value;
        EXPECT_LE (area.getBottom(), scale.getBottom()) << id << " " << value;
    }
}

struct GainTextCase
{
    // The parameter's −1…1 range maps linearly onto −24…+24 dB, so 0.125 shows as +3.0 and −1
    // shows as −24.0.
    float gain; // denormalised parameter value, -1…1 for -24…+24 dB
    const char* shown;
};

class ThresholdSliderGainTextTest : public ::testing::TestWithParam<GainTextCase>
{
};

TEST_P (ThresholdSliderGainTextTest, ShowsTheGainWithoutItsUnit)
{
    Bands bands;
    bands.setFromHost ("gainMid", GetParam().gain);
    // getGainText drops the " dB" that the parameter text ends with.
    EXPECT_EQ (bands.mid.bandGainLook.getGainText(), juce::String (GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P (Gains, ThresholdSliderGainTextTest,
                          ::testing::Values (GainTextCase{0.125f, "+3.0"}, GainTextCase{-1.0f, "-24.0"}));

TEST (ThresholdSliderGainText, DropsExactlyThreeCharactersAndNeverMore)
{
    using Look = ThresholdSlider::BandGainSlidersLook;
    // Exactly three characters are dropped: "dB" has only two and still gives an empty string, and
    // "" stays empty rather than failing.
    EXPECT_EQ (Look::withoutUnit ("+3.0 dB"), "+3.0");
    EXPECT_EQ (Look::withoutUnit (" dB"), "");
    EXPECT_EQ (Look::withoutUnit ("dB"), "");
    EXPECT_EQ (Look::withoutUnit (""), "");
}

//==============================================================================
TEST_F (ThresholdSliderTest, AnInactiveBandIsWashedOverItsUpper97PercentOnly)
{
    // The right third is empty, so there the wash shows on its own.
    const auto x = Bands::width - 2;
    // The ASSERT pins the truncated product at 291, so the boundary rows checked below are the
    // intended ones.
    const auto washRows = (int) (Bands::height * 0.97);
    ASSERT_EQ (washRows, 291);

    // The active image is painted before the band goes inactive, to show that the wash is the only
    // change.
    const auto active = paintBand (bands.low);
    bands.low.bandActive = false;
    const auto inactive = paintBand (bands.low);

    const auto background = bands.themed.theme().background;
    for (auto y : {0, washRows - 1})
    {
        EXPECT_EQ (active.getPixelAt (x, y).getAlpha(), 0) << y;
        // 0x99 is the wash's alpha, since nothing else is painted in the right third.
        EXPECT_EQ (inactive.getPixelAt (x, y).getAlpha(), 0x99) << y;
        // The comparison is made at full alpha, so it tests the wash's RGB against the theme
        // background.
        EXPECT_TRUE (inactive.getPixelAt (x, y).withAlpha (1.0f) == background) << y;
    }

    // Rows 291 and 299 lie below the wash, so they stay transparent.
    for (auto y : {washRows, Bands::height - 1})
        EXPECT_EQ (inactive.getPixelAt (x, y).getAlpha(), 0) << y;
}

//==============================================================================
struct MeterCase
{
    float decibels;
    float level;
};

class ThresholdSliderMeterTest : public ::testing::TestWithParam<MeterCase>
{
};

TEST_P (ThresholdSliderMeterTest, MetersTakeTheBandPeaksOnTheThresholdScaleAndResetThem)
{
    Bands bands;
    auto& data = bands.processor.highVisualizerData;
    // -20 dB maps to (−20 + 80) / 80 = 0.75 and -60 dB maps to 0.25. +6 dB clamps to 1, and
    // anything at or below −80 dB gives 0.
    data.inputLevel = GetParam().decibels;
    data.outputLevel = GetParam().decibels;

    // updateMeters reads the band's peaks and then resets them to the −80 dB floor, so each peak
    // is shown once.
    bands.high.updateMeters();

    EXPECT_NEAR (bands.high.inputMeter.getLevel(), GetParam().level, 1.0e-6);
    EXPECT_NEAR (bands.high.outputMeter.getLevel(), GetParam().level, 1.0e-6);
    // −80 is the reset value that updateMeters leaves behind.
    EXPECT_EQ (data.inputLevel.load(), -80.0f);
    EXPECT_EQ (data.outputLevel.load(), -80.0f);

    // The other bands' peaks are theirs to take.
    EXPECT_EQ (bands.low.inputMeter.getLevel(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Levels, ThresholdSliderMeterTest,
                          ::testing::Values (MeterCase{-20.0f, 0.75f}, MeterCase{-60.0f, 0.25f}, MeterCase{6.0f, 1.0f},
                                             MeterCase{-80.0f, 0.0f}, MeterCase{-120.0f, 0.0f}));

TEST_F (ThresholdSliderTest, InputAndOutputMetersReadTheirOwnLevels)
{
    bands.processor.lowVisualizerData.inputLevel = -20.0f;
    bands.processor.lowVisualizerData.outputLevel = -40.0f;
    bands.low.updateMeters();

    // Each meter reads its own value: −20 dB maps to 0.75 and −40 dB maps to 40/80 = 0.5.
    EXPECT_FLOAT_EQ (bands.low.inputMeter.getLevel(), 0.75f);
    EXPECT_FLOAT_EQ (bands.low.outputMeter.getLevel(), 0.5f);
}

TEST_F (ThresholdSliderTest, FrameRateReachesBothMeters)
{
    // The same frame rate must reach both meters' hold and decay settings.
    bands.low.updateFrameRate (30);
    EXPECT_EQ (bands.low.inputMeter.hold.get(), 30);
    EXPECT_EQ (bands.low.outputMeter.hold.get(), 30);
    EXPECT_NEAR (bands.low.outputMeter.decay.get(), 0.02f, 1.0e-6f);
}

//==============================================================================
class ThresholdSliderThemeTest : public ::testing::TestWithParam<int>
{
};

TEST_P (ThresholdSliderThemeTest, TheLooksThemeReachesChildrenAndLooks)
{
    Bands bands;
    bands.themed.setTheme (GetParam());
    const auto& theme = bands.themed.theme();

    // These checks cover a child label, the solo and bypass looks, and each meter's own colour
    // field, which the band copies from the theme.
    EXPECT_EQ (bands.low.bandNameLabel.findColour (juce::Label::textColourId), theme.text);
    EXPECT_EQ (bands.low.soloLook.offColour, theme.dimmed);
    EXPECT_EQ (bands.low.soloLook.onColour, theme.text);
    EXPECT_EQ (bands.low.bypassLook.offColour, theme.dimmed);
    EXPECT_EQ (bands.low.inputMeter.colour, theme.background);
    EXPECT_EQ (bands.low.outputMeter.colour, theme.accent);
}

// These are theme 0, Default, which is dark, and theme 8, Golden, which is light.
INSTANTIATE_TEST_SUITE_P (Themes, ThresholdSliderThemeTest, ::testing::Values (0, 8));

//==============================================================================
struct ButtonCase
{
    const char* id;
    // This is a pointer to a member, so each case picks which of the band's three buttons to
    // click.
    juce::ToggleButton ThresholdSlider::*button;
};

class ThresholdSliderButtonTest : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P (ThresholdSliderButtonTest, ClicksSwitchTheBandParameterAndTheHostSwitchesTheButton)
{
    Bands bands;
    auto& button = bands.mid.*(GetParam().button);
    // Parameter IDs are the button's prefix plus the band name, for example "soloMid".
    const auto id = juce::String (GetParam().id) + "Mid";

    // Each click toggles the button, and the attached parameter follows once messages are
    // delivered: first 1, then 0.
    button.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (bands.parameterValue (id), 1.0f);

    button.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (bands.parameterValue (id), 0.0f);

    // The host sets the parameter back to 1, and the button must switch to match.
    bands.setFromHost (id, 1.0f);
    EXPECT_TRUE (button.getToggleState());
}

INSTANTIATE_TEST_SUITE_P (Buttons, ThresholdSliderButtonTest,
                          ::testing::Values (ButtonCase{"solo", &ThresholdSlider::soloButton},
                                             ButtonCase{"bypass", &ThresholdSlider::bypassButton},
                                             ButtonCase{"expansion", &ThresholdSlider::expansionButton}),
                          [] (const auto& info) { return std::string (info.param.id); });

//==============================================================================
// Paints band displays in the default and a light theme, with live meters, band-gain
// mode and the inactive wash, into <build>/pictures/band-display.png for a person to look at.
TEST (ThresholdSliderPicture, PaintsBandDisplaysInTwoThemes)
{
    // The build folder is taken as the executable's grandparent directory.
    const auto buildFolder =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto file = buildFolder.getChildFile ("pictures").getChildFile ("band-display.png");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // The picture is four columns of 150×400 with the low band shown twice, one row per theme,
    // giving 600×800 pixels.
    const int bandWidth = 150, bandHeight = 400, bandsPerRow = 4;
    const std::array<int, 2> themes{0, 8};
    juce::Image picture (juce::Image::ARGB, bandWidth * bandsPerRow, bandHeight * (int) themes.size(), true);
    juce::Graphics g (picture);

    for (size_t row = 0; row < themes.size(); ++row)
    {
        // Each row builds fresh bands under that row's theme, so state from the row above cannot
        // carry over.
        Bands bands (themes[row]);
        g.setColour (bands.themed.theme().background);
        g.fillRect (0, (int) row * bandHeight, picture.getWidth(), bandHeight);

        // The bands are laid out again at the picture's size rather than the fixture's 90×300.
        for (auto* band : bands.all())
            band->setBounds (0, 0, bandWidth, bandHeight);

        bands.setFromHost ("soloLow", 1.0f);
        bands.setFromHost ("expansionLow", 1.0f);
        bands.setFromHost ("thresholdTopLow", 0.8f);
        bands.setFromHost ("gainMid", 0.125f);

        // Live levels: a few frames of steady input, the output pulled down by the band.
        for (int frame = 0; frame < 5; ++frame)
            for (auto* data : {&bands.processor.lowVisualizerData, &bands.processor.midVisualizerData,
                               &bands.processor.highVisualizerData})
            {
                // Input falls from −12 to −28 dB over the five frames while output stays at −30.
                // Every band updates after each write and resets whatever data it has read.
                data->inputLevel = -12.0f - 4.0f * (float) frame;
                data->outputLevel = -30.0f;
                for (auto* band : bands.all())
                    band->updateMeters();
            }

        bands.mid.setBandGainMode (true);
        bands.high.bandActive = false;

        // Column 3 reuses the low band after column 0 has been painted, so the changes made for it
        // do not affect the first picture.
        const std::array<ThresholdSlider*, bandsPerRow> shown{&bands.low, &bands.mid, &bands.high, &bands.low};
        for (size_t column = 0; column < shown.size(); ++column)
        {
            if (column == 3)
            {
                // The low band once more, with an open scale and the meters falling.
                bands.low.setBandGainMode (false);
                bands.setFromHost ("thresholdBottomLow", 0.1f);
                bands.setFromHost ("expansionLow", 0.0f);
                // Forty updates with no new peaks let the low band's meters fall from their held
                // levels.
                for (int frame = 0; frame < 40; ++frame)
                    bands.low.updateMeters();
            }

            // Each column restores the origin and clip, so the next column's offsets start from
            // zero.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin ((int) column * bandWidth, (int) row * bandHeight);
            // The clip keeps a band from painting over its neighbour's column.
            g.reduceClipRegion (0, 0, bandWidth, bandHeight);
            shown[column]->paintEntireComponent (g, true);
        }
    }

    // The low band's scale clear between its thresholds (the text colour) and shaded outside
    // them (the dimmed colour at 0x80 over it); the mid band's covered in gain mode (the
    // background at 0xbf), the high band's washed as inactive (the background at 0x99).
    // Default: background 1f1f1f, text ebebeb, dimmed 5d5d5d; Golden: ffffff, bb9457, e9e3d7.
    const struct
    {
        // The x values 90, 240, 390 and 540 sit at x = 90 within each 150-wide column, at 110 or
        // 60 pixels down the row.
        int x, y;
        // For example, Default's dimmed 0x5d at alpha 0x80 over the text's 0xeb gives 235 + (93 −
        // 235) × 128/255 ≈ 164, which is 0xa3. Golden's text 0xbb under 0xe9 gives about 210,
        // which is 0xd2.
        juce::uint32 dark, light;
        const char* what;
    } pixels[] = {
        {90, 110, 0xffebebeb, 0xffbb9457, "low scale between the thresholds"},
        {90, 60, 0xffa3a3a3, 0xffd2bb97, "low scale above the top threshold"},
        {90, 250, 0xffa3a3a3, 0xffd2bb97, "low scale below the bottom threshold"},
        {240, 60, 0xff404040, 0xfff3ede4, "mid scale under the gain cover"},
        {390, 60, 0xff545454, 0xffece3d4, "high scale washed"},
        {540, 110, 0xffebebeb, 0xffbb9457, "low scale opened down"},
    };
    for (size_t row = 0; row < themes.size(); ++row)
        for (const auto& p : pixels)
        {
            const auto seen = picture.getPixelAt (p.x, (int) row * bandHeight + p.y);
            const auto wanted = juce::Colour (row == 0 ? p.dark : p.light);
            // A tolerance of ±2 per channel absorbs rounding in the alpha blending. Alpha itself
            // must be exactly opaque, because each row was first filled with its background.
            const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };
            EXPECT_TRUE (near (seen.getRed(), wanted.getRed()) && near (seen.getGreen(), wanted.getGreen()) &&
                         near (seen.getBlue(), wanted.getBlue()) && seen.getAlpha() == 0xff)
                << "row " << row << ": " << p.what << ": " << seen.toString() << ", wanted " << wanted.toString();
        }

    juce::PNGImageFormat png;
    // JUCE's FileOutputStream writes from the end of an existing file, so the old picture is
    // deleted first to keep the new PNG from being appended to it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (png.writeImageToStream (picture, stream));
}
} // namespace ThresholdSliderTest
