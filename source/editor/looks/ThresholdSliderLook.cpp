#include "editor/looks/ThresholdSliderLook.h"

#include "plugin/PluginProcessor.h"

ThresholdSliderLook::ThresholdSliderLook (DovrelAudioProcessor& processorToUse) : processor (processorToUse) {}

void ThresholdSliderLook::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float minSliderPos,
                                            float maxSliderPos, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& theme = processor.currentTheme();
    const auto width = (float) slider.getWidth();
    const auto height = (float) slider.getHeight();

    cornerSize = width / 7.0f;

    // Shade the scale outside the two thresholds; the band between them stays clear.
    g.setColour (theme.dimmed.withAlpha ((juce::uint8) 0x80));
    g.fillRect (juce::Rectangle<float> (0.0f, minSliderPos, width, height - minSliderPos));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, maxSliderPos));

    g.setColour (theme.dimmed);
    const auto thickness = height / 65.0f;
    g.drawLine (0.0f, minSliderPos, width, minSliderPos, thickness);
    g.drawLine (0.0f, maxSliderPos, width, maxSliderPos, thickness);

    // A thick outline in the background colour, centred on the slider's edge, rounds
    // off the corners of everything drawn above and of the meters beneath.
    g.setColour (theme.background);
    g.drawRoundedRectangle (-cornerSize / 2.0f, -cornerSize / 2.0f, width + cornerSize, height + cornerSize,
                            1.2f * cornerSize, 1.2f * cornerSize);
}
