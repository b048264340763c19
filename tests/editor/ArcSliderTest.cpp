/*
 * Tests for OV::ArcSlider in three groups: the figures SliderLook::getGeometry derives from a size
 * and a value, what the look paints on a real knob in KnobFixture, and how ArcSlider::init binds
 * the slider to a parameter of a DovrelAudioProcessor's tree state. The painting tests check
 * single pixels against a theme's colours with a small tolerance, or compare whole images. The
 * binding tests move a parameter from the host side and the slider from the editor side and check
 * that each follows the other.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "Components/ArcSlider.h"
#include "Resources/FontDaysOne.h"

using namespace Dovrel;

namespace ArcSliderTest
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour knobText{0xffebebeb};
const juce::Colour knobAccent{0xff5eafb6};
const juce::Colour knobDimmed{0xff5d5d5d};

// Each channel, alpha included, may differ by up to the tolerance, so that anti-aliased edges
// still match a theme colour.
bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

struct RowRange
{
    int first, last;
};

/** Rows in which two images differ; {-1, -1} when equal. */
RowRange differingRows (const juce::Image& a, const juce::Image& b)
{
    // Both images must have the same size; after the first differing pixel the row is recorded and
    // the scan moves to the next row.
    int first = -1, last = -1;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

/** An unbound 100 × 100 knob with the dials' settings and a theme pushed in. */
struct KnobFixture : public ::testing::Test
{
    KnobFixture()
    {
        knob.look.sizeDivisor = 1.76f;
        knob.look.font = OV::getFontDaysOne (14.0f);
        knob.look.spareColour = knobText;
        knob.look.valueColour = knobAccent;
        knob.look.bodyColour = knobText;
        knob.look.inactiveValueColour = knobDimmed;
        knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.slider.setLookAndFeel (&knob.look);
        knob.slider.setRange (0.0, 1.0);
        knob.setBounds (0, 0, 100, 100);
    }

    // Detached first, so that the slider no longer refers to the look when the members are
    // destroyed.
    ~KnobFixture() override { knob.slider.setLookAndFeel (nullptr); }

    juce::Image paintKnob()
    {
        // Cleared to transparent, so that pixels the knob leaves alone read with alpha 0.
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
        return image;
    }

    OV::ArcSlider knob;
};

TEST (ArcSliderGeometry, KnobOf100By100WithDivisor1_76)
{
    OV::ArcSlider::SliderLook look;
    look.sizeDivisor = 1.76f;
    // Divisor 1.76 gives D = 100 / 1.76 = 56.82 and r = 28.41; the centre is raised to 50 / 1.15 =
    // 43.48.
    const auto geometry = look.getGeometry (100, 100, 0.0f, 1.2f * pi, 2.8f * pi);
    const auto diameter = 100.0f / 1.76f;

    EXPECT_NEAR (geometry.diameter, 56.8f, 0.02f);
    EXPECT_FLOAT_EQ (geometry.centre.x, 50.0f);
    EXPECT_NEAR (geometry.centre.y, 43.5f, 0.03f);
    EXPECT_FLOAT_EQ (geometry.centre.y, 50.0f / 1.15f);

    // The disc leaves a ring of D / 9.5 for the track.
    EXPECT_NEAR (geometry.disc.getWidth(), diameter - 2.0f * diameter / 9.5f, 1.0e-4f);
    EXPECT_NEAR (geometry.disc.getCentreX(), 50.0f, 1.0e-4f);
    EXPECT_NEAR (geometry.disc.getCentreY(), 50.0f / 1.15f, 1.0e-4f);
    EXPECT_FLOAT_EQ (geometry.trackThickness, diameter / 11.0f);
    EXPECT_FLOAT_EQ (geometry.valueThickness, diameter / 10.0f);

    // Baseline int (1.54 × 28.41 + 43.48) = int (87.23); centred on int (cx).
    EXPECT_EQ (geometry.labelPosition, juce::Point<int> (50, 87));
}

TEST (ArcSliderGeometry, WideAndTallKnobsUseTheSmallerSide)
{
    OV::ArcSlider::SliderLook look;

    // With the look's default divisor the diameter is the smaller side over 1.8, here 90 / 1.8 =
    // 50 both ways, while the centre follows each side separately.
    for (const auto& size : {juce::Point<int> (180, 90), juce::Point<int> (90, 180)})
    {
        const auto geometry = look.getGeometry (size.x, size.y, 0.0f, 1.2f * pi, 2.8f * pi);
        EXPECT_FLOAT_EQ (geometry.diameter, 90.0f / 1.8f);
        EXPECT_FLOAT_EQ (geometry.centre.x, (float) size.x / 2.0f);
        EXPECT_FLOAT_EQ (geometry.centre.y, (float) size.y / 2.0f / 1.15f);
    }
}

TEST (ArcSliderGeometry, LabelOffsetMovesByTheTruncatedHeightShare)
{
    // 100 × 110: r = 28.41, cy = 47.83, base baseline int (91.58) = 91; 110 / 20 = 5.5 truncates
    // toward zero in both directions.
    struct Case
    {
        float divisor;
        bool downwards;
        int baseline;
    };

    // Divisor -1 leaves the baseline at 91 either way; 20 moves it by int (110 / 20) = 5 to 96 or
    // 86; 11 moves it by 10 to 101.
    for (const auto& c : {Case{-1.0f, true, 91}, Case{-1.0f, false, 91}, Case{20.0f, true, 96}, Case{20.0f, false, 86},
                          Case{11.0f, true, 101}})
    {
        SCOPED_TRACE (juce::String (c.divisor) + (c.downwards ? " down" : " up"));
        OV::ArcSlider::SliderLook look;
        look.sizeDivisor = 1.76f;
        look.labelOffsetDivisor = c.divisor;
        look.labelOffsetDownwards = c.downwards;
        EXPECT_EQ (look.getGeometry (100, 110, 0.0f, 1.2f * pi, 2.8f * pi).labelPosition.y, c.baseline);
    }
}

TEST (ArcSliderGeometry, ValueArcRunsFromTheStartOrFromTheTop)
{
    struct Case
    {
        bool fromCentre;
        float position;
        float start, end;
    };

    // With the default angles the middle of the range is the top (2π): from the centre
    // the arc then has no length, and lower values run back counter-clockwise.
    for (const auto& c : {Case{false, 0.0f, 1.2f * pi, 1.2f * pi}, Case{false, 0.5f, 1.2f * pi, 2.0f * pi},
                          Case{false, 1.0f, 1.2f * pi, 2.8f * pi}, Case{true, 0.5f, 2.0f * pi, 2.0f * pi},
                          Case{true, 0.25f, 2.0f * pi, 1.6f * pi}, Case{true, 0.0f, 2.0f * pi, 1.2f * pi},
                          Case{true, 1.0f, 2.0f * pi, 2.8f * pi}})
    {
        SCOPED_TRACE (juce::String (c.position) + (c.fromCentre ? " from centre" : ""));
        OV::ArcSlider::SliderLook look;
        look.fromCentre = c.fromCentre;
        const auto geometry = look.getGeometry (100, 100, c.position, 1.2f * pi, 2.8f * pi);
        EXPECT_NEAR (geometry.valueStartAngle, c.start, 1.0e-5f);
        EXPECT_NEAR (geometry.valueEndAngle, c.end, 1.0e-5f);
    }
}

TEST_F (KnobFixture, ValueArcTakesTheAccentWhileActiveAndTheDimmedColourOtherwise)
{
    // Full value: the arc passes the top of the ring, at (50, 43.48 - 28.41).
    knob.slider.setValue (1.0);
    const auto activeImage = paintKnob();
    EXPECT_TRUE (sameColour (activeImage.getPixelAt (50, 15), knobAccent));

    // While the knob is active this colour must go unused, so the picture stays the same.
    knob.look.inactiveValueColour = juce::Colours::red;
    EXPECT_TRUE (sameImage (paintKnob(), activeImage));

    // Inactive, the pixel on the arc takes the inactive colour instead of the accent.
    knob.look.active = false;
    EXPECT_TRUE (sameColour (paintKnob().getPixelAt (50, 15), juce::Colours::red));
}

TEST_F (KnobFixture, DiscTrackAndPointerAreWhereTheGeometrySaysAndTheSpareColourIsNotDrawn)
{
    // Centre (50, 43.48), r = 28.41: disc radius 22.43, track from 25.83 to 30.99.
    knob.slider.setValue (0.5); // pointer straight up
    const auto image = paintKnob();

    // The pointer at the top sits between the centre at 43.48 and the track, inside the disc's
    // radius.
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 30), knobAccent)); // pointer
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 55), knobText));   // disc
    EXPECT_EQ (image.getPixelAt (26, 43).getAlpha(), 0);              // gap between disc and track
    EXPECT_TRUE (sameColour (image.getPixelAt (79, 43), knobText));   // track on the right
    EXPECT_TRUE (sameColour (image.getPixelAt (20, 43), knobAccent)); // value arc over it on the left
    // At 71 the bottom of the ring falls in the gap between the angles 1.2π and 2.8π, where no
    // track is drawn.
    EXPECT_EQ (image.getPixelAt (50, 71).getAlpha(), 0);              // the track's opening at the bottom
    EXPECT_EQ (image.getPixelAt (5, 43).getAlpha(), 0);               // outside the knob

    // The spare colour plays no part in the painting, so changing it leaves every pixel as it was.
    knob.look.spareColour = juce::Colours::red;
    EXPECT_TRUE (sameImage (paintKnob(), image));
}

TEST_F (KnobFixture, LabelFunctionRunsAtEveryPaintAndTheLabelSitsOnItsBaseline)
{
    bool hovered = false;
    int calls = 0;
    // Captures the flag by reference, so each paint reads its current state.
    knob.look.labelFunction = [&] (juce::String& text)
    {
        ++calls;
        text = hovered ? "62 %" : "Speed";
    };

    const auto atRest = paintKnob();
    EXPECT_EQ (knob.look.labelText, "Speed");

    hovered = true;
    const auto overKnob = paintKnob();
    EXPECT_EQ (knob.look.labelText, "62 %");
    // One call per paint: the label is recomputed at every paint and never cached.
    EXPECT_EQ (calls, 2);

    // Only the label rows change: ascent above the baseline 87, a little descent below.
    const auto rows = differingRows (atRest, overKnob);
    // The font is 14 points high, so the label's ascent reaches at most 14 rows above the baseline
    // 87 and its descent a few rows below; rows beyond would mean the knob itself moved.
    EXPECT_GE (rows.first, 87 - 14);
    EXPECT_LE (rows.last, 87 + 4);
    // The change must reach close to the baseline, so the text really was redrawn there.
    EXPECT_GT (rows.last, 80);
}

TEST_F (KnobFixture, WithoutInitTheLabelIsEmpty)
{
    knob.look.labelText = "left over";
    // A paint with no label function empties the text instead of keeping the last one.
    paintKnob();
    EXPECT_TRUE (knob.look.labelText.isEmpty());
}

TEST (ArcSliderBinding, InitSetsUpTheSliderAndBindsItToTheParameter)
{
    // A full processor, so that the slider binds to a real parameter of the tree state.
    DovrelAudioProcessor processor;
    OV::ArcSlider knob;
    knob.setBounds (0, 0, 80, 90);

    auto* speed = processor.apvts.getParameter (ParameterIDs::speed);
    knob.init (
        ParameterIDs::speed, &processor.apvts, [] (juce::String& text) { text = "Speed"; }, true);

    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 80, 90));
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (&knob.slider.getLookAndFeel(), &knob.look);
    // init with true sets fromCentre on the look.
    EXPECT_TRUE (knob.look.fromCentre);

    juce::String label;
    knob.look.labelFunction (label);
    EXPECT_EQ (label, "Speed");

    // Host to knob and knob to host.
    speed->setValueNotifyingHost (0.75f);
    // The host sets the normalised 0.75; the slider shows the value in the parameter's own range,
    // already when the call returns.
    EXPECT_NEAR (knob.slider.getValue(), speed->convertFrom0to1 (0.75f), 1.0e-4);

    // Synchronous notification, so the parameter has been updated when setValue returns.
    knob.slider.setValue (speed->convertFrom0to1 (0.25f), juce::sendNotificationSync);
    EXPECT_NEAR (speed->getValue(), 0.25f, 1.0e-4f);
}

TEST (ArcSliderBinding, InitAgainReplacesTheBinding)
{
    DovrelAudioProcessor processor;
    OV::ArcSlider knob;
    auto* speed = processor.apvts.getParameter (ParameterIDs::speed);
    auto* depth = processor.apvts.getParameter (ParameterIDs::depth);

    knob.init (
        ParameterIDs::speed, &processor.apvts, [] (juce::String&) {}, false);
    knob.init (
        ParameterIDs::depth, &processor.apvts, [] (juce::String&) {}, false);

    depth->setValueNotifyingHost (0.8f);
    const auto depthValue = knob.slider.getValue();
    EXPECT_NEAR (depthValue, depth->convertFrom0to1 (0.8f), 1.0e-4);

    // A value far from the current one, so that the host change is real and would move a slider
    // still bound to speed.
    const auto speedValue = speed->getValue() < 0.5f ? 0.9f : 0.1f;
    speed->setValueNotifyingHost (speedValue);
    // The slider kept depth's value, so the second init dropped the binding to speed.
    EXPECT_EQ (knob.slider.getValue(), depthValue);

    knob.slider.setValue (depth->convertFrom0to1 (0.2f), juce::sendNotificationSync);
    EXPECT_NEAR (depth->getValue(), 0.2f, 1.0e-4f);
    // Moving the slider now reaches only depth; speed keeps the value the host gave it.
    EXPECT_EQ (speed->getValue(), speedValue);
}
} // namespace ArcSliderTest
