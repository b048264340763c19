#include "editor/looks/ThresholdSliderLook.h"

#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
void ThresholdSliderLook::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float minSliderPos,
                                            float maxSliderPos, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto dimmed = ThemeLook::colourFor (slider, ThemeLook::dimmedColourId);
    const auto background = ThemeLook::colourFor (slider, ThemeLook::backgroundColourId);
    const auto width = (float) slider.getWidth();
    const auto height = (float) slider.getHeight();

    cornerSize = width / 7.0f;

    // Shade the scale outside the two thresholds; the band between them stays clear.
    g.setColour (dimmed.withAlpha ((juce::uint8) 0x80));
    g.fillRect (juce::Rectangle<float> (0.0f, minSliderPos, width, height - minSliderPos));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, maxSliderPos));

    g.setColour (dimmed);
    const auto thickness = height / 65.0f;
    g.drawLine (0.0f, minSliderPos, width, minSliderPos, thickness);
    g.drawLine (0.0f, maxSliderPos, width, maxSliderPos, thickness);

    // A thick outline in the background colour, centred on the slider's edge, rounds
    // off the corners of everything drawn above and of the meters beneath.
    g.setColour (background);
    g.drawRoundedRectangle (-cornerSize / 2.0f, -cornerSize / 2.0f, width + cornerSize, height + cornerSize,
                            1.2f * cornerSize, 1.2f * cornerSize);
}
} // namespace Dovrel
