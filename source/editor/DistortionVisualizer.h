#pragma once

#include "dsp/DistortionSettings.h"
#include "dsp/DistortionStage.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Dovrel
{
/** The transfer curve of one distortion stage, drawn with the very stage code the
    audio path runs, behind a band showing how far the stage's input swings, with
    a diamond handle that sets drive (horizontal) and amount (vertical) at once.
    A double-click on the handle's area resets both to 0. */
class DistortionVisualizer : public juce::Component
{
public:
    /** The levels are the stage's input envelopes published by the audio thread,
        negative side (-1 ... 0) first; the prefix is "pre" or "post". */
    DistortionVisualizer (juce::AudioProcessorValueTreeState& parameters, std::atomic<float>& negativeLevelToUse,
                          std::atomic<float>& positiveLevelToUse, const juce::String& prefixToUse);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Called once per display frame: repaints when the level band moved by a pixel or
        more, or a parameter of the curve changed, since the last painting. An idle
        stage so costs no drawing. */
    void repaintIfChanged();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** The square the curve spans, from input/output -1 (left/bottom) to +1. */
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }

    /** The square the handle moves in; a press must land inside it. */
    juce::Rectangle<float> getHandleArea() const noexcept { return handleArea; }

    /** The centre of the handle's diamond. */
    juce::Point<float> getHandlePosition() const noexcept { return handlePosition; }

    /** The curve as it was last painted. */
    const juce::Path& getCurvePath() const noexcept { return curvePath; }

private:
    /** What a painting shows: the level band's edges in whole device pixels and the
        curve's parameters. */
    struct Shown
    {
        int negativeEdge = 0;
        int positiveEdge = 0;
        float amount = 0.0f;
        float drive = 0.0f;
        float type = 0.0f;
        float gain = 0.0f;

        bool operator== (const Shown& other) const noexcept
        {
            return negativeEdge == other.negativeEdge && positiveEdge == other.positiveEdge && amount == other.amount &&
                   drive == other.drive && type == other.type && gain == other.gain;
        }
    };

    /** The level band's edge for a level of -1 ... 1, in the component's coordinates. */
    float levelToX (float level) const noexcept;

    Shown shownFor (float negative, float positive, const DistortionSettings& curve) const noexcept;

    /** The curve's parameters as they are now. */
    DistortionSettings currentSettings() const noexcept;

    /** Moves the handle to a position clamped into its area and sets drive and amount from it. */
    void moveHandleTo (juce::Point<float> position);

    DistortionSettings settings;
    DistortionStage stage{&settings};
    juce::PathStrokeType curveStroke{1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded};
    juce::Rectangle<float> plotArea;
    juce::Rectangle<float> handleArea;
    std::atomic<float>& negativeLevel;
    std::atomic<float>& positiveLevel;
    juce::Point<float> handlePosition;
    bool dragging = false;
    juce::ParameterAttachment amountAttachment;
    juce::ParameterAttachment driveAttachment;
    juce::String prefix;
    float borderThickness = 0.0f;
    float cornerSize = 0.0f;
    float curveStep = 0.0f;

    // Looked up once so that painting reads the values without searching by ID.
    std::atomic<float>* amountValue;
    std::atomic<float>* driveValue;
    std::atomic<float>* typeValue;
    std::atomic<float>* gainValue;

    // Kept between paints so that its storage is reused.
    juce::Path curvePath;

    Shown lastPainted;
    bool painted = false;
    float pixelScale = 1.0f; // device pixels per unit, as the last painting found it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionVisualizer)
};
} // namespace Dovrel
