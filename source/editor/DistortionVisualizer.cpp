/*
 * Draws one stage's transfer curve by running a DistortionStage over inputs -1 ... 1, with
 * settings read from the raw parameter values. The curve sits over a band between the published
 * negative and positive input levels, and a diamond handle sets drive and amount. Two
 * ParameterAttachments place the handle from the parameters and turn presses and drags into
 * gestures. Each paint records a Shown snapshot, which repaintIfChanged compares with the current
 * one. The handle's placement depends on handleArea, so resized sends the attachments' initial
 * updates again.
 */
#include "editor/DistortionVisualizer.h"

#include "editor/looks/ThemeLook.h"
#include "parameters/ParameterTable.h"

#include <algorithm>

namespace Dovrel
{
namespace
{
    /** The ID of one of a stage's parameters, the stage named "pre" or "post". */
    juce::String idOfStage (ParameterIndex StageParameters::*kind, const juce::String& stageName)
    {
        return idOf (stageParametersOf (stageName.toRawUTF8()).*kind);
    }
} // namespace

DistortionVisualizer::DistortionVisualizer (juce::AudioProcessorValueTreeState& parameters,
                                            std::atomic<float>& negativeLevelToUse,
                                            std::atomic<float>& positiveLevelToUse, const juce::String& prefixToUse)
    : negativeLevel (negativeLevelToUse),
      positiveLevel (positiveLevelToUse),
      amountAttachment (
          *parameters.getParameter (idOfStage (&StageParameters::amount, prefixToUse)),
          [this] (float value)
          {
              // Value 1 puts the handle at the top of handleArea; until resized has run, the area
              // is empty.
              handlePosition.y = handleArea.getY() + handleArea.getHeight() * (1.0f - value);
              repaint();
          },
          nullptr),
      driveAttachment (
          *parameters.getParameter (idOfStage (&StageParameters::drive, prefixToUse)),
          [this] (float value)
          {
              handlePosition.x = handleArea.getX() + handleArea.getWidth() * value;
              repaint();
          },
          nullptr),
      prefix (prefixToUse),
      amountValue (parameters.getRawParameterValue (idOfStage (&StageParameters::amount, prefix))),
      driveValue (parameters.getRawParameterValue (idOfStage (&StageParameters::drive, prefix))),
      typeValue (parameters.getRawParameterValue (idOfStage (&StageParameters::type, prefix))),
      gainValue (parameters.getRawParameterValue (idOfStage (&StageParameters::gain, prefix)))
{
}

void DistortionVisualizer::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto s = std::min (w, h);

    curveStroke.setStrokeThickness (0.85f * s / 30.0f);
    borderThickness = s / 30.0f;
    cornerSize = s / 13.0f;

    // The plot square is centred and inset by s / 60 on each side: for 400 by 300, s is 300 and
    // the plot is 290 wide at (55, 5), with handleArea a further 15.5 in.
    const auto plotSize = std::max (0.0f, s - s / 30.0f);
    plotArea = {(w - s) / 2.0f + s / 60.0f, (h - s) / 2.0f + s / 60.0f, plotSize, plotSize};
    handleArea = plotArea.reduced (1.55f * s / 30.0f);

    // One point per pixel of plot width; a plot of size 0 gives an infinite step
    // and so a single point.
    curveStep = 2.0f / plotSize;
    // Room for about one point per pixel plus a few, at three stored values per point, so repeated
    // paints need not grow the path.
    curvePath.preallocateSpace (3 * ((int) plotSize + 3));

    // The areas have just changed, so the handle is placed again from the current parameter
    // values.
    amountAttachment.sendInitialUpdate();
    driveAttachment.sendInitialUpdate();
}

void DistortionVisualizer::paint (juce::Graphics& g)
{
    const auto theme = ThemeLook::themeFor (*this);
    const auto background = theme.background;
    const auto text = theme.text;
    const auto dimmed = theme.dimmed;
    const auto accent = theme.accent;

    const auto plotX = plotArea.getX();
    const auto plotY = plotArea.getY();
    const auto plotSize = plotArea.getWidth();

    // How far the stage's input currently swings to either side.
    const auto negative = negativeLevel.load();
    const auto positive = positiveLevel.load();
    const auto negativeX = levelToX (negative);
    const auto positiveX = levelToX (positive);

    g.setColour (text);
    // min and max let the band be drawn whichever edge lies further left.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::min (negativeX, positiveX), plotY,
                                                            std::max (negativeX, positiveX), plotY + plotSize));

    // The same derivation the audio path makes once per block, on the raw parameter values.
    settings = currentSettings();
    stage.update();

    pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Taken before drawing, with this painting's pixel scale; repaintIfChanged compares against
    // it.
    lastPainted = shownFor (negative, positive, settings);
    painted = true;

    const auto curvePoint = [&] (float x)
    {
        const auto y = stage.processSample (x, 1.0f);
        // Input -1 ... 1 maps to the plot's left ... right, and output -1 ... 1 to its bottom ...
        // top.
        return juce::Point<float> (plotX + (x + 1.0f) * plotSize / 2.0f,
                                   plotY + plotSize - (y + 1.0f) * plotSize / 2.0f);
    };

    curvePath.clear();
    auto x = -1.0f;
    curvePath.startNewSubPath (curvePoint (x));

    for (x += curveStep; x <= 1.0f; x += curveStep)
        curvePath.lineTo (curvePoint (x));

    g.setColour (dimmed);
    g.strokePath (curvePath, curveStroke);

    // The handle: a diamond with a soft shadow below it.
    const auto handleSize = handleArea.getHeight() / 11.0f;
    const auto hx = handlePosition.x;
    const auto hy = handlePosition.y;
    const auto rotation = juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f, hx, hy);

    juce::Path shadow;
    // The shadow is a quarter larger than the body and, after the rotation, is shifted down by an
    // eighth of the handle.
    shadow.addRoundedRectangle (hx - handleSize / 2.0f - handleSize / 8.0f, hy - handleSize / 2.0f - handleSize / 8.0f,
                                std::max (0.0f, handleSize + handleSize / 4.0f),
                                std::max (0.0f, handleSize + handleSize / 4.0f), 0.3f * handleSize);
    g.setColour (text.withAlpha ((juce::uint8) 0x33));
    g.fillPath (shadow, rotation.translated (0.0f, handleSize / 8.0f));

    juce::Path body;
    body.addRoundedRectangle (hx - handleSize / 2.0f, hy - handleSize / 2.0f, handleSize, handleSize,
                              handleSize / 4.0f);
    g.setColour (accent);
    g.fillPath (body, rotation);
    g.setColour (text);
    g.strokePath (body, {handleSize / 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded}, rotation);

    g.setColour (background);
    g.drawRect (getLocalBounds().toFloat(), borderThickness);
    g.setColour (text);
    g.drawRoundedRectangle (plotArea, cornerSize, borderThickness);
}

float DistortionVisualizer::levelToX (float level) const noexcept
{
    // Level -1 is the plot's left edge, 0 its centre and 1 its right edge: with the plot at x 55
    // and 290 wide, -0.5 gives 127.5.
    return plotArea.getX() + plotArea.getWidth() * (level + 1.0f) / 2.0f;
}

DistortionSettings DistortionVisualizer::currentSettings() const noexcept
{
    return {amountValue->load(), driveValue->load(), typeValue->load(), gainValue->load()};
}

// At a pixel scale of 2, edges at 127.5 and 127.6 both round to 255, so such a move does not count
// as a change.
DistortionVisualizer::Shown DistortionVisualizer::shownFor (float negative, float positive,
                                                            const DistortionSettings& curve) const noexcept
{
    // Below a device pixel the band's edge shows no difference worth a painting.
    return {juce::roundToInt (levelToX (negative) * pixelScale),
            juce::roundToInt (levelToX (positive) * pixelScale),
            curve.amount,
            curve.drive,
            curve.type,
            curve.gain};
}

void DistortionVisualizer::repaintIfChanged()
{
    // Before the first paint there is no snapshot, so it always repaints; the curve's values are
    // compared exactly.
    if (painted && shownFor (negativeLevel.load(), positiveLevel.load(), currentSettings()) == lastPainted)
        return;

    repaint();
}

void DistortionVisualizer::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition().toFloat();

    if (!handleArea.contains (position))
        return;

    // Both gestures start before the first value is set, and mouseUp ends them only when this
    // press began them.
    amountAttachment.beginGesture();
    driveAttachment.beginGesture();
    dragging = true;
    moveHandleTo (position);
}

void DistortionVisualizer::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        moveHandleTo (e.getPosition().toFloat());
}

void DistortionVisualizer::mouseUp (const juce::MouseEvent&)
{
    if (!dragging)
        return;

    dragging = false;
    amountAttachment.endGesture();
    driveAttachment.endGesture();
}

void DistortionVisualizer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!handleArea.contains (e.getPosition().toFloat()))
        return;

    // Each reset is a gesture of its own so that hosts record it.
    driveAttachment.setValueAsCompleteGesture (0.0f);
    // Together with the drive reset, this moves the handle to the left and bottom of its area
    // through the attachments' callbacks.
    amountAttachment.setValueAsCompleteGesture (0.0f);
}

void DistortionVisualizer::moveHandleTo (juce::Point<float> position)
{
    // The area can only have become empty by a resize in the middle of a drag.
    if (handleArea.isEmpty())
        return;

    handlePosition = handleArea.getConstrainedPoint (position);

    // The inverse of the attachment callbacks: the top-left corner gives drive 0 and amount 1.
    driveAttachment.setValueAsPartOfGesture ((handlePosition.x - handleArea.getX()) / handleArea.getWidth());
    amountAttachment.setValueAsPartOfGesture (1.0f - (handlePosition.y - handleArea.getY()) / handleArea.getHeight());
    repaint();
}
} // namespace Dovrel
