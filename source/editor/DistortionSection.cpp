/*
 * Builds one distortion stage's panel and lays it out. The constructor binds both knobs, the two
 * text toggles and the three band buttons to parameters through attachments, with the knob labels
 * supplied by lambdas and the buttons drawn by the section's own looks. resized gives a square on
 * the right to the curve display and carves the column left of it from top to bottom by successive
 * removeFromTop calls, each taking a fraction of what is left, so every area depends on those
 * taken before it.
 */
#include "editor/DistortionSection.h"
#include "parameters/ParameterTable.h"

#include "editor/looks/ThemeLook.h"
#include "parameters/ParameterIDs.h"

namespace Dovrel
{
namespace
{
    /** A side divided by a proportion, truncated toward zero as every layout step is. */
    int divided (int length, float divisor)
    {
        // For example divided (250, 15.0f) is 16.
        return (int) ((float) length / divisor);
    }

    /** Under the mouse (or while dragged) a knob names its value, at rest its role. */
    std::function<void (juce::String&)> makeLabelFunction (OV::ArcSlider& knob, juce::RangedAudioParameter* parameter,
                                                           const juce::String& restingLabel)
    {
        // The knob is captured by reference, so the label function must not outlive it; a null
        // parameter always gives the resting label.
        return [&knob, parameter, restingLabel] (juce::String& text)
        {
            if (parameter != nullptr && knob.isMouseOverOrDragging (true))
                text = parameter->getText (parameter->getValue(), 128);
            else
                text = restingLabel;
        };
    }
} // namespace

//==============================================================================
void DistortionSection::TextButtonsLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto theme = ThemeLook::themeFor (button);
    const auto on = button.getToggleState();

    juce::String text;
    auto colour = theme.text;

    // Only the ID "Slope" is matched; every other toggle drawn by this look reads "Lin-Phase" and
    // is dimmed when off.
    if (button.getComponentID() == "Slope")
    {
        // The switch on selects the softer crossover slope.
        text = on ? "12 dB/oct" : "24 dB/oct";
    }
    else
    {
        text = "Lin-Phase";
        colour = on ? theme.text : theme.dimmed;
    }

    g.setColour (colour);
    g.setFont (juce::Font (OV::getFontDaysOne ((float) button.getHeight() / 1.2f)));
    // The final argument shortens text that does not fit by adding an ellipsis.
    g.drawText (text, 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, true);
}

//==============================================================================
DistortionSection::DistortionSection (juce::AudioProcessorValueTreeState& apvts, std::atomic<float>& negativeLevel,
                                      std::atomic<float>& positiveLevel, const juce::String& prefixToUse)
    : visualizer (apvts, negativeLevel, positiveLevel, prefixToUse),
      prefix (prefixToUse),
      bandButtonList{&bandButtons[0], &bandButtons[1], &bandButtons[2]},
      // Button i stands for i + 1 bands.
      bandAttachment (*apvts.getParameter (ParameterIDs::numBands), bandButtonList, 1)
{
    // The prefix picks the stage's entries in the parameter table, from which the knob IDs are
    // taken.
    const auto& stage = stageParametersOf (prefix.toRawUTF8());
    const juce::String typeID = idOf (stage.type);
    const juce::String gainID = idOf (stage.gain);

    typeKnob.init (typeID, &apvts, makeLabelFunction (typeKnob, apvts.getParameter (typeID), "Type"), false);
    gainKnob.init (gainID, &apvts, makeLabelFunction (gainKnob, apvts.getParameter (gainID), "Gain"), true);

    // The gain spans a wide range; a slower drag lets it be set finely.
    gainKnob.slider.setMouseDragSensitivity (1000);

    for (auto* knob : {&typeKnob, &gainKnob})
    {
        knob->look.labelOffsetDivisor = 20.0f;
        knob->look.labelOffsetDownwards = true;
    }

    // The ID must be exactly "Slope" for TextButtonsLook to draw the slope texts.
    slopeButton.setComponentID ("Slope");
    slopeButton.setLookAndFeel (&textLook);
    slopeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, ParameterIDs::softerMultibandSlope, slopeButton);

    linearPhaseButton.setComponentID ("LinPhase");
    linearPhaseButton.setLookAndFeel (&textLook);
    linearPhaseAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, ParameterIDs::linearPhase, linearPhaseButton);

    // The look draws each button's ID as its text.
    const char* bandIDs[] = {"1", "2", "3"};

    for (size_t i = 0; i < bandButtons.size(); ++i)
    {
        bandButtons[i].setComponentID (bandIDs[i]);
        bandButtons[i].setLookAndFeel (&bandLook);
    }

    addAndMakeVisible (typeKnob);
    addAndMakeVisible (gainKnob);
    addAndMakeVisible (visualizer);
    addAndMakeVisible (slopeButton);
    addAndMakeVisible (linearPhaseButton);

    for (auto& button : bandButtons)
        addAndMakeVisible (button);
}

void DistortionSection::paint (juce::Graphics& g)
{
    juce::Path divider;
    divider.startNewSubPath (dividerArea.getX(), dividerArea.getCentreY());
    divider.lineTo (dividerArea.getRight(), dividerArea.getCentreY());

    g.setColour (ThemeLook::colourFor (*this, ThemeLook::textColourId));
    g.strokePath (divider,
                  juce::PathStrokeType (dividerThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void DistortionSection::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The curve display is a square on the right; the controls share what is left of it.
    const auto side = juce::jmin (width, height);
    // Worked through for 600 by 300: side 300, margin 25, the display area becomes (325, 25, 250,
    // 250) and then moves left by 16 to x 309.
    const auto margin = side / 12;

    visualizerArea = juce::Rectangle<int> (width - side, 0, side, height).reduced (margin);
    visualizerArea.translate (-divided (visualizerArea.getWidth(), 15.0f), 0);

    auto column = juce::Rectangle<int> (0, 0, width - side, height);
    // A tenth of the column is left as a gap before the display: 300 becomes 270 wide, and the 12
    // taken from the top and the bottom leave 276 high.
    column.removeFromRight (divided (column.getWidth(), 10.0f));
    const auto columnWidth = column.getWidth();
    column.reduce (0, divided (height, 25.0f));

    column.removeFromTop (divided (column.getHeight(), 5.5f));

    // With 276 high, 50 is skipped at the top and the knob row takes 102 of the remaining 226.
    auto knobRow = column.removeFromTop (divided (column.getHeight(), 2.2f));
    const auto knobRowHeight = knobRow.getHeight();
    typeKnobArea = knobRow.removeFromLeft (columnWidth / 2);
    gainKnobArea = knobRow;

    const auto dividerRow = column.removeFromTop (divided (column.getHeight(), 3.5f));
    const auto dividerInset = (float) columnWidth / 17.0f;
    dividerThickness = (float) dividerRow.getHeight() / 10.0f;
    // The inset keeps the line off the column's ends, jmax stops a negative width on narrow
    // columns, and reducing by half the stroke keeps the rounded caps inside the row.
    dividerArea = juce::Rectangle<float> (dividerInset, (float) dividerRow.getY(),
                                          juce::jmax (0.0f, (float) columnWidth - 2.0f * dividerInset),
                                          (float) dividerRow.getHeight())
                      .reduced (dividerThickness / 2.0f);

    auto toggleRow = column.removeFromTop (column.getHeight() / 3);
    auto bandRow = column;

    toggleRow.reduce (0, toggleRow.getHeight() / 8);
    toggleRow.translate (0, toggleRow.getHeight() / 9);
    slopeArea = toggleRow.removeFromLeft (columnWidth / 2);
    linearPhaseArea = toggleRow;

    bandRow.reduce (divided (columnWidth, 11.0f), divided (bandRow.getHeight(), 3.8f));
    bandRow.translate (0, divided (bandRow.getHeight(), 7.0f));
    // A third, then half of the rest, then the remainder: 100 wide gives 33, 33 and 34, so
    // rounding leftovers go to the last button.
    bandButtonAreas[0] = bandRow.removeFromLeft (bandRow.getWidth() / 3);
    bandButtonAreas[1] = bandRow.removeFromLeft (bandRow.getWidth() / 2);
    bandButtonAreas[2] = bandRow;

    const juce::Font knobFont (OV::getFontDaysOne ((float) knobRowHeight / 4.5f));

    bandLook.textHeightDivisor = 1.2f;
    bandLook.strokeDivisor = 8.0f;
    bandLook.cornerDivisor = 6.0f;

    for (auto* knob : {&typeKnob, &gainKnob})
    {
        // Both knobs share one font, sized from the knob row's height.
        knob->look.font = knobFont;
        knob->look.sizeDivisor = 1.76f;
    }

    typeKnob.setBounds (typeKnobArea);
    gainKnob.setBounds (gainKnobArea);
    visualizer.setBounds (visualizerArea);
    slopeButton.setBounds (slopeArea);
    linearPhaseButton.setBounds (linearPhaseArea);

    for (size_t i = 0; i < bandButtons.size(); ++i)
        bandButtons[i].setBounds (bandButtonAreas[i]);
}
} // namespace Dovrel
