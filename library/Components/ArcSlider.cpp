/*
 * Builds the knob from an inner juce::Slider that fills the component, drawn by the member
 * SliderLook. init binds the slider to a parameter through a SliderAttachment. lookAndFeelChanged
 * copies explicitly set colours from the surrounding look-and-feel into the look's fields.
 * drawRotarySlider asks getGeometry where each part goes, then paints the disc, track, value arc,
 * pointer and label.
 */
#include "ArcSlider.h"

namespace OV
{
ArcSlider::ArcSlider()
{
    addAndMakeVisible (slider);
}

void ArcSlider::init (const juce::String& parameterID, juce::AudioProcessorValueTreeState* parameters,
                      std::function<void (juce::String&)> labelFunction, bool fromCentre)
{
    // Called at every paint to refill the label, so the owner can change the text without touching
    // the knob.
    look.labelFunction = std::move (labelFunction);
    look.fromCentre = fromCentre;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&look);

    // Drop the old binding first, so that it cannot write into the new parameter.
    attachment.reset();
    // parameters is dereferenced, so it must not be null, and parameterID must name one of its
    // parameters.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*parameters, parameterID, slider);
}

void ArcSlider::resized()
{
    slider.setBounds (0, 0, getWidth(), getHeight());
}

void ArcSlider::lookAndFeelChanged()
{
    // The knob's own look sets none of these, so they come from the looks above it;
    // a knob under no such look keeps the colours its owner gave the fields.
    const auto& lookAbove = getLookAndFeel();
    // Pairs each colour ID with the look field it replaces.
    const std::pair<int, juce::Colour*> roles[] = {{spareColourId, &look.spareColour},
                                                   {valueColourId, &look.valueColour},
                                                   {bodyColourId, &look.bodyColour},
                                                   {inactiveValueColourId, &look.inactiveValueColour}};
    // Only colours explicitly set on the knob or its look-and-feel overwrite a field; an unset ID
    // would otherwise replace the owner's colour with a fallback.
    for (const auto& [colourId, field] : roles)
        if (isColourSpecified (colourId) || lookAbove.isColourSpecified (colourId))
            *field = findColour (colourId, true);
}

ArcSlider::SliderLook::Geometry ArcSlider::SliderLook::getGeometry (int width, int height, float sliderPos,
                                                                    float rotaryStartAngle, float rotaryEndAngle) const
{
    const auto w = (float) width, h = (float) height;
    // For a 180 × 180 knob: diameter 100, radius 50, centre (90, about 78.3), disc inset about
    // 10.5, disc about 79 wide, and label baseline (int) (77 + 78.3) = 155.
    const auto diameter = juce::jmin (w, h) / sizeDivisor;
    const auto radius = diameter / 2.0f;
    const juce::Point<float> centre{w / 2.0f, (h / 2.0f) / 1.15f}; // above the middle, leaving room for the label

    const auto discInset = diameter / 9.5f;
    // Clamped to zero so a degenerate size never yields a negative disc.
    const auto discSize = juce::jmax (0.0f, diameter - 2.0f * discInset);

    auto labelBaseline = (int) (1.54f * radius + centre.y);

    // -1 is the sentinel for no extra offset; with a divisor of 20 on that 180-high knob the
    // baseline moves 9 down, or 9 up when labelOffsetDownwards is false.
    if (!juce::approximatelyEqual (labelOffsetDivisor, -1.0f))
        labelBaseline += (int) (h / (labelOffsetDownwards ? labelOffsetDivisor : -labelOffsetDivisor));

    // The top is given as twoPi rather than 0. The value end is linear in sliderPos; for example,
    // a start of 1.2π, an end of 2.8π and a sliderPos of 0.5 give 2π.
    return {diameter,
            centre,
            {centre.x - radius + discInset, centre.y - radius + discInset, discSize, discSize},
            diameter / 11.0f,
            diameter / 10.0f,
            fromCentre ? juce::MathConstants<float>::twoPi : rotaryStartAngle,
            rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle),
            {(int) centre.x, labelBaseline}};
}

void ArcSlider::SliderLook::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float sliderPos,
                                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // Recomputed from the current bounds at every paint, so nothing has to be refreshed on resize.
    const auto geometry = getGeometry (width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto radius = geometry.diameter / 2.0f;
    const auto centre = geometry.centre;

    g.setColour (bodyColour);
    g.fillEllipse (geometry.disc);

    // JUCE's arcs need a positive radius; a knob too small for one shows only its label.
    if (radius > 0.0f)
    {
        juce::Path track;
        // Stroked in bodyColour, still set from the disc fill above.
        track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
        g.strokePath (track, juce::PathStrokeType (geometry.trackThickness, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));

        // active only picks the arc and pointer colour; the track and disc look the same either
        // way.
        const auto arcColour = active ? valueColour : inactiveValueColour;
        g.setColour (arcColour);

        juce::Path value;
        value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, geometry.valueStartAngle, geometry.valueEndAngle,
                             true);
        g.strokePath (value, juce::PathStrokeType (geometry.valueThickness, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));

        juce::Path pointer;
        pointer.startNewSubPath (centre);
        // Uses the arc colour and the track's thickness.
        pointer.lineTo (centre.getPointOnCircumference (radius, geometry.valueEndAngle));
        g.strokePath (pointer, juce::PathStrokeType (geometry.trackThickness, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }

    // The arc colour is still set from the pointer, so the label's colour must be restored.
    g.setColour (bodyColour);
    g.setFont (font);
    labelFunction (labelText);
    g.drawSingleLineText (labelText, geometry.labelPosition.x, geometry.labelPosition.y,
                          juce::Justification::horizontallyCentred);
}
} // namespace OV
