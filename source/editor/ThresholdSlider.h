#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/looks/LetterButtonsLook.h"
#include "editor/looks/ThresholdSliderLook.h"
#include "engine/EngineLevels.h"
#include "include_OV_Components.h"

#include <array>
#include <functional>
#include <memory>

namespace Dovrel
{
/** The display and control of one band of the dynamics processor: a -80…0 dB scale
    with the band's live input and output levels and its lower and upper thresholds
    as two draggable lines, the band's solo, bypass and expansion buttons above it and
    its name below.

    The editor polls the modifier keys and pushes them in: band-gain mode replaces the
    scale by a gain control (setBandGainMode), linked thresholds move both lines
    together (setThresholdsLinked), and equal-threshold linking copies a move to the
    same threshold of the other two bands (toggleEqualThresholdsLink). It also calls
    updateMeters once per display frame.
*/
class ThresholdSlider : public juce::Component, public juce::Slider::Listener
{
public:
    /** Draws the band gain control over the scale: a translucent cover with the
        gain value in the middle. */
    class BandGainSlidersLook : public juce::LookAndFeel_V4
    {
    public:
        BandGainSlidersLook (juce::AudioProcessorValueTreeState& parametersToUse,
                             std::function<float()> cornerSizeSource, const juce::String& bandName);

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        /** The text shown: the gain parameter's text without its three-character unit. */
        juce::String getGainText() const;

        /** A parameter text without its last three characters (" dB"); empty when
            nothing would be left. */
        static juce::String withoutUnit (const juce::String& parameterText);

    private:
        juce::AudioProcessorValueTreeState& parameters;
        std::function<float()> getCornerSize;
        juce::String gainId;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandGainSlidersLook)
    };

    /** Draws the expansion button as an expansion icon when on and a compression
        icon when off, in the theme's text colour. */
    class ExpansionButtonLook : public juce::LookAndFeel_V4
    {
    public:
        ExpansionButtonLook() = default;

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpansionButtonLook)
    };

    /** The levels are the band's, published by the audio thread. */
    ThresholdSlider (juce::AudioProcessorValueTreeState& parametersToUse, const juce::String& bandName,
                     EngineLevels::Band& bandLevels);
    ~ThresholdSlider() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    /** The threshold whose value the readout shows: 1 the lower, 2 the upper, 0 none. It
        is the one being dragged, else the one whose line the mouse is over. */
    int getReadoutThumb() const;

    /** The readout's text, the threshold's value in dB ("-33.8 dB"); empty without one. */
    juce::String getReadoutText() const;

    /** Where the readout is drawn, beside its line and inside the display; empty without one. */
    juce::Rectangle<float> getReadoutArea() const;

    /** Rescales both meters' animation to the display frame rate. */
    void updateFrameRate (int framesPerSecond);

    /** One meter frame: both meters take the band's peaks since the last frame. */
    void updateMeters();

    /** Shift: the gain control covers the scale and takes the clicks, or the scale
        is back in charge. */
    void setBandGainMode (bool shouldShowGain);

    /** Command: while linked, a drag of one threshold moves the other by the same
        amount. Going on records the current gap between them. */
    void setThresholdsLinked (bool shouldLink);

    /** Alt: while on, a threshold move is copied to the same threshold of the other
        two bands. Going on records their offsets from this band's thresholds. */
    void toggleEqualThresholdsLink (bool on);

    /** The two other bands' threshold sliders, which receive this band's moves while
        equal-threshold linking is on. Linked once all three displays exist: a member of
        a display not built yet must not be touched. */
    void linkOtherBands (juce::Slider& firstOtherThresholdSlider, juce::Slider& secondOtherThresholdSlider);

    juce::AudioProcessorValueTreeState& parameters;
    EngineLevels::Band& visualizerData;

    bool bandActive = true; // false only washes the display out

    OV::PeakValueMeter inputMeter, outputMeter;

    const juce::String bottomId, topId, gainId;

    bool thresholdsLinked = false;
    double linkedGap = 0.0;
    bool equalThresholdsLinked = false;
    std::array<double, 2> otherMaxOffsets{}, otherMinOffsets{};

    ThresholdSliderLook thresholdLook;
    juce::Slider thresholdSlider{juce::Slider::TwoValueVertical, juce::Slider::NoTextBox};
    std::array<juce::Slider*, 2> otherThresholdSliders{};
    OV::DualValueSliderAttach thresholdAttachment;

    juce::Label bandNameLabel;

    ExpansionButtonLook expansionButtonLook;
    juce::ToggleButton expansionButton;

    LetterButtonsLook soloLook{"S"}, bypassLook{"B"};
    juce::ToggleButton soloButton, bypassButton;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<ButtonAttachment> expansionAttachment, soloAttachment, bypassAttachment;

    BandGainSlidersLook bandGainLook;
    juce::Slider gainSlider{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gainAttachment;

private:
    juce::Rectangle<int> mainArea; // the scale, shared by the threshold and gain sliders
    int hoveredThumb = 0;          // the line under the mouse while nothing is dragged

    void setHoveredThumb (int thumb);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdSlider)
};
} // namespace Dovrel
