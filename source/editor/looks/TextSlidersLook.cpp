/*
 * Renders a rotary slider as two texts in the theme's text colour. On the left is "Name:", and on
 * the right is the value text of the parameter whose ID is the slider's component ID. The knob
 * position arguments are ignored.
 */
#include "editor/looks/TextSlidersLook.h"

#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
TextSlidersLook::TextSlidersLook (juce::AudioProcessorValueTreeState& parametersToUse) : parameters (parametersToUse) {}

void TextSlidersLook::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                        juce::Slider& slider)
{
    const auto width = (float) slider.getWidth();
    const auto height = (float) slider.getHeight();

    g.setFont (juce::Font (OV::getFontDaysOne (height / 1.3f)));
    g.setColour (ThemeLook::colourFor (slider, ThemeLook::textColourId));

    // With the default divisor 3.1, a 310-pixel slider gets a 100-pixel label; jmin caps the label
    // at the full width if the divisor is below 1.
    const auto labelWidth = juce::jmin (width, width / labelWidthDivisor);
    g.drawText (slider.getName() + ":", juce::Rectangle<float> (0.0f, 0.0f, labelWidth, height),
                juce::Justification::centredLeft, true);

    // A slider not (yet) named after a parameter shows its label only.
    if (auto* parameter = parameters.getParameter (slider.getComponentID()))
        g.drawText (parameter->getText (parameter->getValue(), 128),
                    juce::Rectangle<float> (labelWidth, 0.0f, width - labelWidth, height), juce::Justification::centred,
                    true);
}
} // namespace Dovrel
