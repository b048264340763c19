/*
 * Tests for the curve display. A DistortionVisualizer on the pre stage is checked for its plot and
 * handle geometry and for a curve path that matches the stage's transfer function point by point.
 * Further tests check that press, drag and double click set drive and amount inside host gestures,
 * that host changes move the handle, and that the input-level band paints in the theme's text
 * colour. Mouse events are built with mouseEventAt and passed straight to the component's
 * handlers, with no window involved. HostRecorder logs gesture edges and value changes in order,
 * so tests compare exact host-visible sequences; a last test paints the display beside crossover
 * input labels into a saved picture.
 */
#include "editor/CrossoverInputLabel.h"
#include "editor/DistortionVisualizer.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include "MouseEvents.h"

#include "TestPictures.h"
#include "ThemedParent.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Dovrel;

namespace DistortionVisualizerTest
{
/** Records, across several parameters, what the host hears: gesture edges and value changes. */
struct HostRecorder : private juce::AudioProcessorParameter::Listener
{
    // Registers as listener on each given parameter; the parameters must outlive the recorder, as
    // the fixture's processor does.
    explicit HostRecorder (std::vector<juce::RangedAudioParameter*> parametersToWatch)
        : parameters (std::move (parametersToWatch))
    {
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ~HostRecorder() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    std::vector<std::string> events;

private:
    // Listener callbacks give only the parameter index, so the name is found by matching each
    // watched parameter's index; an unwatched index gives "?".
    std::string nameOf (int index) const
    {
        for (auto* parameter : parameters)
            if (parameter->getParameterIndex() == index)
                return parameter->getParameterID().toStdString();

        return "?";
    }

    // The value itself is not kept; the tests compare only which parameter changed and in what
    // order.
    void parameterValueChanged (int index, float) override { events.push_back (nameOf (index) + " value"); }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back (nameOf (index) + (starting ? " begin" : " end"));
    }

    std::vector<juce::RangedAudioParameter*> parameters;
};

// No modifiers are set; numberOfClicks is 2 when a double click is modelled.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, int numberOfClicks = 1)
{
    return mouseEventAt (component, position.toFloat(), {}, numberOfClicks);
}

std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    // For start and line elements, x1 and y1 are the element's point, so a polyline yields one
    // entry per vertex.
    for (juce::Path::Iterator it (path); it.next();)
        points.emplace_back (it.x1, it.y1);

    return points;
}

/** The output of one curve alone for an input, with the stage's drive and gains
    worked out here from the curve's own table and gain figures. */
float pureCurveOutput (const DistortionFunction& curve, float drive, float gain, float x)
{
    // With drive 0.35: the input is scaled by 1 + 4 × 0.35 = 2.4, and the weight toward the
    // max-drive gain is 1.75 / 2.4 ≈ 0.729.
    const auto driveFactor = 1.0f + 4.0f * drive;
    const auto driveWeight = 5.0f * drive / (1.0f + 4.0f * drive);
    const auto compensation = (1.0f - driveWeight) * curve.gainAtMinDrive + driveWeight * curve.gainAtMaxDrive;
    // The gain maps linearly to ±24 dB: a gain of -0.25 is -6 dB, a factor of about 0.501.
    return std::pow (10.0f, 24.0f * gain / 20.0f) * compensation * valueAt (curve, driveFactor * x);
}

class DistortionVisualizerTest : public ::testing::Test
{
protected:
    DistortionVisualizerTest() { visualizer.setBounds (0, 0, 300, 300); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }

    /** A change as a host makes it, on the message thread. */
    void setFromHost (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        p.endChangeGesture();
    }

    float valueOf (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    void setStage (const juce::String& prefix, float amount, float drive, float type, float gain)
    {
        setFromHost (prefix + "Dist", amount);
        setFromHost (prefix + "Drive", drive);
        setFromHost (prefix + "Type", type);
        setFromHost (prefix + "Gain", gain);
    }

    // Only the component's own paint is called, without children or effects, onto a transparent
    // image at least 1 by 1.
    juce::Image paint (DistortionVisualizer& target)
    {
        juce::Image image (juce::Image::ARGB, std::max (1, target.getWidth()), std::max (1, target.getHeight()), true);
        juce::Graphics g (image);
        target.paint (g);
        return image;
    }

    /** Paints, then checks that every drawn point lies on the curve that expected() gives
        for the input the point's x stands for, and that the points cover the plot's width
        about one pixel apart. */
    template <typename Expected> void expectCurve (DistortionVisualizer& target, Expected expected)
    {
        // The path is read after this paint, so it reflects the parameters just set.
        paint (target);

        const auto plot = target.getPlotArea();
        const auto points = pointsOf (target.getCurvePath());
        // One point per pixel of plot width, with at most two extra: 290 to 292 for the 300 by 300
        // default.
        ASSERT_GE (points.size(), (size_t) plot.getWidth());
        ASSERT_LE (points.size(), (size_t) plot.getWidth() + 2);

        EXPECT_NEAR (points.front().x, plot.getX(), 1.0e-3f);
        EXPECT_NEAR (points.back().x, plot.getRight(), 1.0f);

        for (size_t i = 0; i < points.size(); ++i)
        {
            // Maps the point's x to an input from -1 at the plot's left to 1 at its right: with
            // the plot from 5 to 295, x 150 is input 0.
            const auto x = (points[i].x - plot.getX()) * 2.0f / plot.getWidth() - 1.0f;
            const auto y = expected (x);
            // Output 1 is the plot's top and -1 its bottom, so output 0 lies at the plot's
            // vertical centre.
            const auto expectedY = plot.getBottom() - (y + 1.0f) * plot.getHeight() / 2.0f;
            ASSERT_NEAR (points[i].y, expectedY, 0.01f) << "point " << i << ", input " << x;

            if (i > 0)
                ASSERT_NEAR (points[i].x - points[i - 1].x, 1.0f, 1.0e-3f) << "point " << i;
        }
    }

    DovrelAudioProcessor processor;
    DistortionVisualizer visualizer{processor.apvts, processor.preLevelNegative, processor.preLevelPositive, "pre"};
    ThemedParent themed; // the editor's look, for the tests that choose a theme
};

TEST_F (DistortionVisualizerTest, CentresASquarePlotAndInsetsTheHandleArea)
{
    const struct
    {
        // A square, a wide and a tall size, so centring is tested on each axis.
        int width, height;
    } sizes[] = {{300, 300}, {420, 210}, {150, 360}};

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (std::to_string (size.width) + " x " + std::to_string (size.height));
        visualizer.setBounds (0, 0, size.width, size.height);

        const auto s = (float) std::min (size.width, size.height);
        const auto plot = visualizer.getPlotArea();
        const auto handleArea = visualizer.getHandleArea();

        // The plot is the smaller side less a thirtieth: 300 gives 290, and 420 by 210 gives 203.
        EXPECT_FLOAT_EQ (plot.getWidth(), s - s / 30.0f);
        EXPECT_FLOAT_EQ (plot.getHeight(), s - s / 30.0f);
        EXPECT_FLOAT_EQ (plot.getCentreX(), (float) size.width / 2.0f);
        EXPECT_FLOAT_EQ (plot.getCentreY(), (float) size.height / 2.0f);

        // The handle area is inset by 1.55 thirtieths of the smaller side from the plot's left and
        // bottom: 15.5 pixels at 300. Sharing its centre with the plot makes the inset the same on
        // all sides.
        EXPECT_NEAR (handleArea.getX() - plot.getX(), 1.55f * s / 30.0f, 1.0e-3f);
        EXPECT_NEAR (plot.getBottom() - handleArea.getBottom(), 1.55f * s / 30.0f, 1.0e-3f);
        EXPECT_EQ (handleArea.getCentre(), plot.getCentre());

        // Drive and amount are 0 by default: the handle rests bottom left.
        EXPECT_EQ (visualizer.getHandlePosition(), handleArea.getBottomLeft());
    }
}

TEST_F (DistortionVisualizerTest, ZeroAmountDrawsTheIdentityWhateverTheRestOfEitherStage)
{
    // A second display on the post stage, with a different size, so each stage's display is
    // checked against its own parameters.
    DistortionVisualizer post{processor.apvts, processor.postLevelNegative, processor.postLevelPositive, "post"};
    post.setBounds (0, 0, 240, 260);

    // Each stage's display must read its own parameters, not the other stage's.
    setStage ("pre", 0.0f, 1.0f, 0.5f, 1.0f);
    setStage ("post", 1.0f, 1.0f, 0.5f, 1.0f);
    expectCurve (visualizer, [] (float x) { return x; });

    setStage ("pre", 1.0f, 1.0f, 0.5f, 1.0f);
    setStage ("post", 0.0f, 0.7f, 0.9f, -1.0f);
    expectCurve (post, [] (float x) { return x; });
}

TEST_F (DistortionVisualizerTest, CurveAtEachCurvesPositionIsThatCurveAlone)
{
    const auto drive = 0.35f;
    const auto gain = -0.25f; // the raw value, not the normalised one, sets the output gain

    for (int i = 0; i < totalNumDistortionFunctions; ++i)
    {
        SCOPED_TRACE ("curve " + std::to_string (i));
        // Curve i stands alone at type i / 6, the curves lying a sixth apart along the type range.
        setStage ("pre", 1.0f, drive, (float) i / 6.0f, gain);

        const auto& curve = *allDistortionFunctions[(size_t) i];
        expectCurve (visualizer, [&] (float x) { return pureCurveOutput (curve, drive, gain, x); });
    }

    // The end of the type range is the last curve alone.
    setStage ("pre", 1.0f, drive, 1.0f, gain);
    expectCurve (visualizer, [&] (float x) { return pureCurveOutput (DistortionCurves::circle, drive, gain, x); });
}

TEST_F (DistortionVisualizerTest, BlendedCurvesAndPartialAmountsFollowTheAudioPathsStage)
{
    const DistortionSettings cases[] = {
        {0.6f, 0.3f, 0.3f, 0.2f},
        {1.0f, 0.8f, 0.55f, 0.0f},
        {0.25f, 0.0f, 0.71f, -0.6f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type));
        setStage ("pre", c.amount, c.drive, c.type, c.gain);

        // The reference is the audio path's own stage built on a copy of the same settings, so the
        // display must agree with what the processor does; update() runs once before any sample is
        // taken.
        DistortionSettings settings = c;
        DistortionStage stage{&settings};
        stage.update();

        expectCurve (visualizer, [&] (float x) { return stage.processSample (x, 1.0f); });
    }
}

TEST_F (DistortionVisualizerTest, PlotOfSizeZeroDrawsASinglePoint)
{
    setStage ("pre", 1.0f, 0.5f, 0.5f, 0.0f);

    const struct
    {
        int width, height;
    } sizes[] = {{0, 0}, {0, 120}, {120, 0}};

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (std::to_string (size.width) + " x " + std::to_string (size.height));
        visualizer.setBounds (0, 0, size.width, size.height);
        paint (visualizer);
        EXPECT_EQ (pointsOf (visualizer.getCurvePath()).size(), 1u);
    }
}

TEST_F (DistortionVisualizerTest, DraggingSetsDriveAndAmountInOneGestureAndStopsAtTheEdges)
{
    const auto area = visualizer.getHandleArea();
    // The recorder is made after any setup, so only events caused by the mouse are logged.
    HostRecorder host{{&parameter ("preDist"), &parameter ("preDrive")}};

    const auto centre = area.getCentre().toInt();
    visualizer.mouseDown (mouseAt (visualizer, centre));
    // Drive runs left to right across the handle area and amount bottom to top. At the default
    // size the area runs from 20.5 to 279.5, so a press at x 150 gives drive (150 − 20.5) / 259 =
    // 0.5.
    EXPECT_NEAR (valueOf ("preDrive"), ((float) centre.x - area.getX()) / area.getWidth(), 1.0e-6f);
    EXPECT_NEAR (valueOf ("preDist"), 1.0f - ((float) centre.y - area.getY()) / area.getHeight(), 1.0e-6f);
    EXPECT_EQ (visualizer.getHandlePosition(), centre.toFloat());

    const struct
    {
        juce::Point<int> position;
        float drive, amount;
        juce::Point<float> handle;
    } drags[] = {
        {{1000, -1000}, 1.0f, 1.0f, area.getTopRight()},
        {{-50, 1000}, 0.0f, 0.0f, area.getBottomLeft()},
        {{centre.x, -5}, ((float) centre.x - area.getX()) / area.getWidth(), 1.0f, {(float) centre.x, area.getY()}},
    };

    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.position.toString());
        visualizer.mouseDrag (mouseAt (visualizer, drag.position));
        EXPECT_NEAR (valueOf ("preDrive"), drag.drive, 1.0e-6f);
        EXPECT_NEAR (valueOf ("preDist"), drag.amount, 1.0e-6f);
        EXPECT_NEAR (visualizer.getHandlePosition().x, drag.handle.x, 1.0e-3f);
        EXPECT_NEAR (visualizer.getHandlePosition().y, drag.handle.y, 1.0e-3f);
    }

    visualizer.mouseUp (mouseAt (visualizer, {0, 0}));

    // The press and each of the three drags set drive, then amount.
    const std::vector<std::string> expected{
        "preDist begin",  "preDrive begin",                                    //
        "preDrive value", "preDist value",  "preDrive value", "preDist value", //
        "preDrive value", "preDist value",  "preDrive value", "preDist value", //
        "preDist end",    "preDrive end",
    };
    EXPECT_EQ (host.events, expected);

    // Once released, moving the mouse changes nothing.
    visualizer.mouseDrag (mouseAt (visualizer, centre));
    // The last drag left amount at 1; a drag after release must not move it.
    EXPECT_EQ (valueOf ("preDist"), 1.0f);
}

TEST_F (DistortionVisualizerTest, PressOutsideTheHandleAreaIgnoresTheDrag)
{
    setStage ("pre", 0.4f, 0.7f, 0.0f, 0.0f);
    HostRecorder host{{&parameter ("preDist"), &parameter ("preDrive")}};

    const auto area = visualizer.getHandleArea().toNearestIntEdges();
    // Top left of the whole display, just right of the handle area, and near the bottom edge below
    // it.
    const juce::Point<int> outside[] = {{2, 2}, {area.getRight() + 1, area.getCentreY()}, {area.getCentreX(), 298}};

    for (const auto& position : outside)
    {
        SCOPED_TRACE (position.toString());
        visualizer.mouseDown (mouseAt (visualizer, position));
        visualizer.mouseDrag (mouseAt (visualizer, area.getCentre()));
        // The drag and release fall inside the area, yet nothing may change, because the press
        // started outside.
        visualizer.mouseUp (mouseAt (visualizer, area.getCentre()));
    }

    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (valueOf ("preDist"), 0.4f);
    EXPECT_FLOAT_EQ (valueOf ("preDrive"), 0.7f);
}

TEST_F (DistortionVisualizerTest, DoubleClickResetsBothOnlyInsideTheHandleArea)
{
    const auto area = visualizer.getHandleArea();

    const struct
    {
        juce::Point<int> position;
        bool resets;
    } cases[] = {
        {area.getCentre().toInt(), true},
        {area.getTopLeft().toInt() + juce::Point<int> (1, 1), true},
        {{1, 150}, false},
        {{150, 298}, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        // Fresh values before each case, and a new recorder after them, so each case logs only its
        // own double click.
        setStage ("pre", 0.4f, 0.7f, 0.0f, 0.0f);
        HostRecorder host{{&parameter ("preDist"), &parameter ("preDrive")}};

        visualizer.mouseDoubleClick (mouseAt (visualizer, c.position, 2));

        if (c.resets)
        {
            EXPECT_EQ (valueOf ("preDrive"), 0.0f);
            EXPECT_EQ (valueOf ("preDist"), 0.0f);
            EXPECT_EQ (visualizer.getHandlePosition(), area.getBottomLeft());
            // Hosts only record changes made inside a gesture.
            const std::vector<std::string> expected{"preDrive begin", "preDrive value", "preDrive end",
                                                    "preDist begin",  "preDist value",  "preDist end"};
            EXPECT_EQ (host.events, expected);
        }
        else
        {
            EXPECT_FLOAT_EQ (valueOf ("preDrive"), 0.7f);
            EXPECT_FLOAT_EQ (valueOf ("preDist"), 0.4f);
            EXPECT_TRUE (host.events.empty());
        }
    }
}

TEST_F (DistortionVisualizerTest, HostChangesMoveTheHandle)
{
    const auto area = visualizer.getHandleArea();

    setFromHost ("preDrive", 0.25f);
    setFromHost ("preDist", 0.75f);

    // Host values of 0.25 drive and 0.75 amount put the handle a quarter of the way across and,
    // since amount rises upward, a quarter of the way down.
    EXPECT_NEAR (visualizer.getHandlePosition().x, area.getX() + 0.25f * area.getWidth(), 1.0e-3f);
    EXPECT_NEAR (visualizer.getHandlePosition().y, area.getY() + 0.25f * area.getHeight(), 1.0e-3f);

    // The other stage's parameters do not move this handle.
    setFromHost ("postDrive", 1.0f);
    EXPECT_NEAR (visualizer.getHandlePosition().x, area.getX() + 0.25f * area.getWidth(), 1.0e-3f);
}

TEST_F (DistortionVisualizerTest, LevelBandShowsTheInputSwingInTheCurrentThemesTextColour)
{
    const auto plot = visualizer.getPlotArea();
    // Maps an input from -1 to 1 to a column of the plot, sampled 15% down from the plot's top.
    const auto pixelAt = [&] (const juce::Image& image, float input)
    {
        // High in the plot, away from the identity curve, the handle and the frame.
        return image.getPixelAt ((int) (plot.getX() + plot.getWidth() * (input + 1.0f) / 2.0f),
                                 (int) (plot.getY() + plot.getHeight() * 0.15f));
    };

    themed.adopt (visualizer);
    const auto silent = paint (visualizer);
    // With both levels at their starting values, nothing is drawn at input 0.
    EXPECT_EQ (pixelAt (silent, 0.0f).getAlpha(), 0);

    processor.preLevelNegative = -0.5f;
    processor.preLevelPositive = 0.4f;
    // The band covers inputs from -0.5 to 0.4; samples 0.05 inside each edge must be
    // text-coloured, and samples 0.05 outside must be untouched.
    const auto swinging = paint (visualizer);
    EXPECT_EQ (pixelAt (swinging, -0.45f), themed.theme().text);
    EXPECT_EQ (pixelAt (swinging, 0.35f), themed.theme().text);
    EXPECT_EQ (pixelAt (swinging, -0.55f).getAlpha(), 0);
    EXPECT_EQ (pixelAt (swinging, 0.45f).getAlpha(), 0);

    // After a theme change the band takes the new text colour, with no other call needed.
    themed.setTheme (8);
    EXPECT_EQ (pixelAt (paint (visualizer), 0.0f), themed.theme().text);
}

TEST (CrossoverAndVisualiserPicture, PaintsBothInTheDefaultAndALightTheme)
{
    DovrelAudioProcessor processor;

    const auto set = [&] (const juce::String& id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    };

    // A curve half way from neatFold towards dented, driven, mostly wet, on a swinging input.
    set (ParameterIDs::preDist, 0.85f);
    set (ParameterIDs::preDrive, 0.3f);
    set (ParameterIDs::preType, 0.55f);
    processor.preLevelNegative = -0.35f;
    processor.preLevelPositive = 0.5f;

    // Two labels at rest and one to be shown mid-edit, all on the processor's tree.
    CrossoverInputLabel low{processor.apvts, ParameterIDs::lowBandCutoff};
    CrossoverInputLabel high{processor.apvts, ParameterIDs::highBandCutoff};
    CrossoverInputLabel editing{processor.apvts, ParameterIDs::highBandCutoff};
    DistortionVisualizer visualizer{processor.apvts, processor.preLevelNegative, processor.preLevelPositive, "pre"};
    ThemedParent themed;
    // All four components are adopted so each theme reaches them.
    for (auto* child : std::initializer_list<juce::Component*>{&low, &high, &editing, &visualizer})
        themed.adopt (*child);

    low.setBounds (0, 0, 110, 30);
    high.setBounds (0, 0, 110, 30);
    editing.setBounds (0, 0, 110, 30);
    visualizer.setBounds (0, 0, 300, 300);

    // Drawn at twice the size, as on a high-density screen, to show the details.
    const int rowHeight = 340, width = 500, scale = 2;
    // 1000 by 1360: one 500-wide column of components, two theme rows of 340, doubled.
    juce::Image picture (juce::Image::ARGB, scale * width, scale * 2 * rowHeight, true);
    juce::Graphics g (picture);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    const int themes[] = {0, 8};

    for (int row = 0; row < 2; ++row)
    {
        themed.setTheme (themes[row]);
        const auto top = row * rowHeight;

        g.setColour (themed.theme().background);
        g.fillRect (0, top, width, rowHeight);

        const auto paintAt = [&] (juce::Component& component, int x, int y)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, top + y);
            component.paintEntireComponent (g, false);
        };

        paintAt (low, 20, 60);
        paintAt (high, 20, 120);

        // A field being typed into, to see the editor's colours and the selection. As in
        // the editor, the field has been painted in the theme before it is clicked.
        juce::Image scratch (juce::Image::ARGB, editing.getWidth(), editing.getHeight(), true);
        juce::Graphics scratchGraphics (scratch);
        editing.paintEntireComponent (scratchGraphics, false);

        auto& label = *dynamic_cast<juce::Label*> (editing.getChildComponent (0));
        label.showEditor();
        label.getCurrentTextEditor()->setText ("1.5k", false);
        // Selects the first three characters, "1.5", so the picture shows the selection colours.
        label.getCurrentTextEditor()->setHighlightedRegion ({0, 3});
        paintAt (editing, 20, 180);
        // true discards the typed text, so the field returns to its parameter's value for the next
        // row.
        label.hideEditor (true);

        paintAt (visualizer, 170, 20);
    }

    // The curve display's field shows the input's span, -0.35 ... 0.5, in the text colour:
    // in the doubled picture its edges lie near x = 540 and 785; beyond them the background.
    // Default: background 1f1f1f, text ebebeb; Golden: ffffff, bb9457.
    const struct
    {
        int x;
        bool inside;
    } columns[] = {{400, false}, {530, false}, {550, true}, {775, true}, {795, false}};
    // A y of 560 in the doubled row is 280 in picture units, 260 within the visualizer, near the
    // bottom of its plot and within the band.
    const juce::uint32 background[] = {0xff1f1f1f, 0xffffffff}, text[] = {0xffebebeb, 0xffbb9457};
    for (int row = 0; row < 2; ++row)
        for (const auto& c : columns)
            EXPECT_EQ (picture.getPixelAt (c.x, scale * rowHeight * row + 560).getARGB(),
                       c.inside ? text[row] : background[row])
                << "row " << row << ", x " << c.x;

    auto file = picturesFolder().getChildFile ("crossover-and-visualiser.png");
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
} // namespace DistortionVisualizerTest
