#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace OV
{
/** A rotary knob bound to one parameter: a disc inside a ring-shaped track, an
    arc from the start (or from the top) to the value, a pointer from the centre
    to the arc's end, and a one-line label under the knob whose text the owner
    supplies (typically the name at rest and the value under the mouse).
*/
class ArcSlider : public juce::Component
{
public:
    /** Draws the knob. Owners set the fields directly; the colours follow the
        ArcSlider's colour IDs when a look above the knob sets them. */
    class SliderLook : public juce::LookAndFeel_V4
    {
    public:
        SliderLook() = default;

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        /** Where drawRotarySlider puts the parts of a width × height knob. */
        struct Geometry
        {
            float diameter;
            juce::Point<float> centre;
            juce::Rectangle<float> disc;
            float trackThickness;
            float valueThickness;
            float valueStartAngle; // angles in radians, 0 at twelve o'clock, clockwise
            float valueEndAngle;
            juce::Point<int> labelPosition; // horizontal centre and baseline of the label
        };

        Geometry getGeometry (int width, int height, float sliderPos, float rotaryStartAngle,
                              float rotaryEndAngle) const;

        juce::String labelText;                       // filled by labelFunction before each drawing
        juce::Font font;                              // label font
        float labelOffsetDivisor = -1.0f;             // -1: no extra offset; else the label moves by height / divisor
        float sizeDivisor = 1.8f;                     // knob diameter = smaller side / divisor
        bool labelOffsetDownwards = true;             // direction of the extra label offset
        juce::Colour spareColour{0xff0f0b0c};         // kept with the others, not drawn
        juce::Colour valueColour{0xffbd3b3b};         // value arc and pointer while active
        juce::Colour bodyColour{0xff0f0b0c};          // disc, track and label
        juce::Colour inactiveValueColour{0xffbfbfbf}; // value arc and pointer while not active
        bool active = true;
        bool fromCentre = false; // value arc starts at the top instead of the rotary start
        std::function<void (juce::String&)> labelFunction = [] (juce::String& text) { text = {}; };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLook)
    };

    /** Colours a look above the knob may set; each one set replaces the look's field of
        the same role whenever the look-and-feel changes. */
    enum ColourIds
    {
        spareColourId = 0x3d0f100,
        valueColourId = 0x3d0f101,
        bodyColourId = 0x3d0f102,
        inactiveValueColourId = 0x3d0f103
    };

    ArcSlider();

    /** Binds the knob to a parameter of the tree (replacing any earlier binding) and
        sets its label function and whether its arc starts from the top. */
    void init (const juce::String& parameterID, juce::AudioProcessorValueTreeState* parameters,
               std::function<void (juce::String&)> labelFunction, bool fromCentre);

    void resized() override;
    void lookAndFeelChanged() override;

    // Declared so that the attachment goes first and the look outlives the slider.
    SliderLook look;
    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArcSlider)
};
} // namespace OV
