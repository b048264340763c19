/*
 * Shows one band: a two-value threshold slider attached to the band's bottom and top parameters,
 * input and output peak meters read from EngineLevels::Band, solo, bypass and expansion buttons,
 * and a gain slider that replaces the thresholds in band gain mode. Hovering or dragging a
 * threshold line picks a thumb whose value paintOverChildren draws as a readout.
 * sliderValueChanged keeps a fixed gap between the two lines when they are linked. It also moves
 * the other bands' sliders by offsets captured in toggleEqualThresholdsLink, so linkOtherBands
 * must come first. The editor drives the meters through updateMeters and updateFrameRate.
 */
#include "editor/ThresholdSlider.h"
#include "parameters/ParameterTable.h"

#include "PathData/DovrelPathData.h"
#include "editor/looks/ThemeLook.h"

#include <cmath>

namespace Dovrel
{
namespace
{
    // The linking code treats the threshold slider's values as lying in 0..1.
    double clampToUnit (double value)
    {
        return juce::jlimit (0.0, 1.0, value);
    }

    // The parameters store threshold values as floats on a fine grid and hand the
    // rounded value back to the slider. A linked value that is set again whenever it
    // differs by that rounding would write the parameter, be rounded, differ again and so
    // on for ever; values this close count as already in place.
    constexpr double sameValueTolerance = 1.0e-6;

    // Setting the value sends a synchronous notification, so listeners, including this band's
    // sliderValueChanged, run again before the call returns.
    void setMinValueIfMoved (juce::Slider& slider, double value, bool allowNudgingOfOtherValue)
    {
        if (std::abs (slider.getMinValue() - value) > sameValueTolerance)
            slider.setMinValue (value, juce::sendNotification, allowNudgingOfOtherValue);
    }

    void setMaxValueIfMoved (juce::Slider& slider, double value, bool allowNudgingOfOtherValue)
    {
        if (std::abs (slider.getMaxValue() - value) > sameValueTolerance)
            slider.setMaxValue (value, juce::sendNotification, allowNudgingOfOtherValue);
    }

    // The jassert only fires in debug builds; release builds dereference the result directly.
    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
    {
        auto* parameter = parameters.getParameter (id);
        jassert (parameter != nullptr); // the band IDs are fixed by the parameter layout
        return *parameter;
    }

    /** The ID of one of a band's parameters, the band named as the editor names it. */
    juce::String idOfBand (std::array<ParameterIndex, 3> BandParameters::*kind, const juce::String& bandName)
    {
        // The member pointer chooses which of the band's parameter arrays to read, and bandIndexOf
        // picks the entry for the named band.
        return idOf ((bandParameters.*kind)[bandIndexOf (bandName.toRawUTF8())]);
    }

    // getDefaultValue is normalised, so it is converted to the parameter's own range before being
    // given to the slider.
    double defaultValueOf (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
    {
        auto& parameter = parameterOf (parameters, id);
        return parameter.convertFrom0to1 (parameter.getDefaultValue());
    }
} // namespace

//==============================================================================
ThresholdSlider::BandGainSlidersLook::BandGainSlidersLook (juce::AudioProcessorValueTreeState& parametersToUse,
                                                           std::function<float()> cornerSizeSource,
                                                           const juce::String& bandName)
    : parameters (parametersToUse),
      getCornerSize (std::move (cornerSizeSource)),
      gainId (idOfBand (&BandParameters::gain, bandName))
{
}

// This drops the last three characters, so "-3.5 dB" becomes "-3.5"; the unit is drawn separately,
// smaller.
juce::String ThresholdSlider::BandGainSlidersLook::withoutUnit (const juce::String& parameterText)
{
    return parameterText.dropLastCharacters (3);
}

// Reads the parameter rather than the slider, so the text shows the stored, rounded value.
juce::String ThresholdSlider::BandGainSlidersLook::getGainText() const
{
    const auto& parameter = parameterOf (parameters, gainId);
    return withoutUnit (parameter.getText (parameter.getValue(), 128));
}

// The passed geometry is ignored and the slider's whole bounds are used, half-covered by a
// translucent background.
void ThresholdSlider::BandGainSlidersLook::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                             juce::Slider& slider)
{
    const auto theme = ThemeLook::themeFor (slider);
    const auto area = slider.getLocalBounds();

    g.setColour (theme.background.withAlpha ((juce::uint8) 0xbf));
    g.fillRoundedRectangle (area.toFloat(), getCornerSize());

    // For a 260 px slider, the value is drawn at 20 px and the 12 px "dB" in a 16 px strip that
    // starts 141 px down.
    const auto fontHeight = (float) area.getHeight() / 13.0f;
    g.setFont (OV::getFontDaysOne (fontHeight));
    g.setColour (theme.text);
    g.drawText (getGainText(), area, juce::Justification::centred, true);

    // The unit, smaller, under the value.
    auto unitArea = area.toFloat().withTrimmedTop (area.getHeight() * 0.5f + fontHeight * 0.55f);
    g.setFont (OV::getFontDaysOne (fontHeight * 0.6f));
    g.drawText ("dB", unitArea.removeFromTop (fontHeight * 0.8f), juce::Justification::centred, false);
}

//==============================================================================
void ThresholdSlider::ExpansionButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    juce::Path icon;

    // The on state shows the expansion icon, and the off state the compression icon.
    if (button.getToggleState())
        icon.loadPathFromData (expansionPathData, sizeof (expansionPathData));
    else
        icon.loadPathFromData (compressionPathData, sizeof (compressionPathData));

    const auto area = button.getLocalBounds().toFloat();

    // Skips drawing when the path failed to load or the button has no area to scale into.
    if (icon.isEmpty() || area.isEmpty())
        return;

    // The true argument keeps the icon's proportions while fitting it into the bounds.
    icon.applyTransform (icon.getTransformToScaleToFit (area, true));
    g.setColour (ThemeLook::colourFor (button, ThemeLook::textColourId));
    g.fillPath (icon);
}

//==============================================================================
ThresholdSlider::ThresholdSlider (juce::AudioProcessorValueTreeState& parametersToUse, const juce::String& bandName,
                                  EngineLevels::Band& bandLevels)
    : parameters (parametersToUse),
      visualizerData (bandLevels),
      inputMeter ([this] { return OV::PeakValueMeter::takePeakFromDecibels (visualizerData.inputLevel); }),
      outputMeter ([this] { return OV::PeakValueMeter::takePeakFromDecibels (visualizerData.outputLevel); }),
      bottomId (idOfBand (&BandParameters::thresholdBottom, bandName)),
      topId (idOfBand (&BandParameters::thresholdTop, bandName)),
      gainId (idOfBand (&BandParameters::gain, bandName)),
      thresholdAttachment (parametersToUse, bottomId, topId, thresholdSlider),
      bandGainLook (
          parametersToUse, [this] { return thresholdLook.cornerSize; }, bandName)
{
    // Plain absolute dragging: no modifier may switch the lines into velocity mode,
    // because the modifiers belong to the band linking.
    thresholdSlider.setVelocityModeParameters (1.0, 1, 0.0, false, juce::ModifierKeys::ctrlAltCommandModifiers);
    // Listening lets drags repaint the readout and drive the linking in sliderValueChanged.
    thresholdSlider.addListener (this);

    bandNameLabel.setText (bandName, juce::dontSendNotification);
    bandNameLabel.setJustificationType (juce::Justification::centred);
    bandNameLabel.setBorderSize ({});

    auto& state = parameters;
    // The attachments are created after the ID members have been initialised from the band name.
    expansionAttachment =
        std::make_unique<ButtonAttachment> (state, idOfBand (&BandParameters::expansion, bandName), expansionButton);
    soloAttachment = std::make_unique<ButtonAttachment> (state, idOfBand (&BandParameters::solo, bandName), soloButton);
    bypassAttachment =
        std::make_unique<ButtonAttachment> (state, idOfBand (&BandParameters::bypass, bandName), bypassButton);

    expansionButton.setLookAndFeel (&expansionButtonLook);
    soloButton.setLookAndFeel (&soloLook);
    bypassButton.setLookAndFeel (&bypassLook);
    thresholdSlider.setLookAndFeel (&thresholdLook);

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (thresholdSlider);
    addAndMakeVisible (bandNameLabel);
    addAndMakeVisible (expansionButton);
    addAndMakeVisible (soloButton);
    addAndMakeVisible (bypassButton);

    gainSlider.setLookAndFeel (&bandGainLook);
    // A drag of 1000 px covers the gain's full range, which gives fine control.
    gainSlider.setMouseDragSensitivity (1000);
    gainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, gainId, gainSlider);
    // The gain slider stays hidden and ignores clicks until setBandGainMode turns it on.
    addChildComponent (gainSlider);
    gainSlider.setInterceptsMouseClicks (false, false);

    // Double-clicks land on the children; listening to them all lets this catch them.
    addMouseListener (this, true);

    // On its own the display draws in the default theme; a theme look above it takes
    // over when it is added.
    lookAndFeelChanged();
}

// The look pointers are cleared before the looks, which are members, are destroyed with this
// object.
ThresholdSlider::~ThresholdSlider()
{
    removeMouseListener (this);
    thresholdSlider.removeListener (this);

    for (auto* child :
         {(juce::Component*) &thresholdSlider, (juce::Component*) &gainSlider, (juce::Component*) &expansionButton,
          (juce::Component*) &soloButton, (juce::Component*) &bypassButton})
        child->setLookAndFeel (nullptr);
}

// Fills the scale's background behind the children in the text colour, with the same corner as the
// slider's look.
void ThresholdSlider::paint (juce::Graphics& g)
{
    g.setColour (ThemeLook::colourFor (*this, ThemeLook::textColourId));
    g.fillRoundedRectangle (mainArea.toFloat(), thresholdLook.cornerSize);
}

void ThresholdSlider::lookAndFeelChanged()
{
    // The letter looks and the meters hold their colours as fields.
    const auto theme = ThemeLook::themeFor (*this);

    for (auto* look : {&soloLook, &bypassLook})
    {
        look->offColour = theme.dimmed;
        look->onColour = theme.text;
    }

    bandNameLabel.setColour (juce::Label::textColourId, theme.text);
    // The input meter draws in the background colour and the output meter in the accent colour.
    inputMeter.colour = theme.background;
    outputMeter.colour = theme.accent;
}

void ThresholdSlider::paintOverChildren (juce::Graphics& g)
{
    // The area is empty whenever no thumb is hovered or dragged, so the readout is skipped.
    if (const auto area = getReadoutArea(); !area.isEmpty())
    {
        const auto theme = ThemeLook::themeFor (*this);
        const auto corner = area.getHeight() / 4.0f;

        g.setColour (theme.background.withAlpha ((juce::uint8) 0xe6));
        g.fillRoundedRectangle (area, corner);
        g.setColour (theme.accent);
        g.drawRoundedRectangle (area.reduced (0.5f), corner, juce::jmax (1.0f, area.getHeight() / 14.0f));
        g.setColour (theme.text);
        g.setFont (OV::getFontDaysOne (area.getHeight() * 0.7f));
        g.drawFittedText (getReadoutText(), area.toNearestInt(), juce::Justification::centred, 1, 0.7f);
    }

    // Inactive bands are washed over, readout included, with a translucent background colour.
    if (bandActive)
        return;

    // The lowest 3 % stays clear so that neighbouring washed bands remain apart.
    g.setColour (ThemeLook::colourFor (*this, ThemeLook::backgroundColourId).withAlpha ((juce::uint8) 0x99));
    // For a 200 px tall band, the wash covers the top 194 px.
    g.fillRect (0, 0, getWidth(), juce::jmax (0, (int) ((float) getHeight() * 0.97f)));
}

void ThresholdSlider::resized()
{
    const auto height = getHeight();
    // The controls use only the left two thirds; the readout later extends into the right third,
    // since its width comes from getWidth().
    auto area = juce::Rectangle<int> (0, 0, getWidth() - getWidth() / 3, height);

    // For a 400 px height, the name row is 50 px and the label sits at y 347, slightly above the
    // bottom.
    const auto nameHeight = (int) ((float) height * 0.125f);
    area.removeFromBottom (nameHeight);
    bandNameLabel.setBounds (0, height - nameHeight - nameHeight / 15, area.getWidth(), nameHeight);
    bandNameLabel.setFont (OV::getFontDaysOne ((float) nameHeight / 1.8f));

    // The top row is a twelfth of what remains (29 px from 350): two letter buttons each take
    // width / 2.85, and the expansion icon gets the rest.
    const auto rowHeight = area.getHeight() / 12;
    auto row = area.removeFromTop (rowHeight);
    const auto letterWidth = (int) ((float) row.getWidth() / 2.85f);
    soloButton.setBounds (row.removeFromLeft (letterWidth));
    bypassButton.setBounds (row.removeFromLeft (letterWidth));

    const auto iconMargin = (int) ((float) row.getHeight() / 3.4f);
    const auto iconHeight = row.getHeight() - 2 * iconMargin;
    // The icon's y is measured from the component's top, which is also the row's top.
    expansionButton.setBounds (row.getX(), iconMargin - iconHeight / 12, row.getWidth(), iconHeight);

    soloLook.font = OV::getFontDaysOne ((float) rowHeight / 1.4f);
    bypassLook.font = OV::getFontDaysOne ((float) rowHeight / 1.4f);

    mainArea = area;
    thresholdSlider.setBounds (mainArea);
    gainSlider.setBounds (mainArea);
    // paint() rounds the scale with the look's corner before the slider first draws.
    thresholdLook.cornerSize = (float) mainArea.getWidth() / 7.0f;

    // The meters sit symmetrically about the scale's centre, each a gap of width / 15 away from
    // it.
    const auto centre = mainArea.getX() + mainArea.getWidth() / 2;
    const auto gap = mainArea.getWidth() / 15;
    const auto meterWidth = (int) ((float) mainArea.getWidth() / 3.7f);
    inputMeter.setBounds (centre - gap - meterWidth, mainArea.getY(), meterWidth, mainArea.getHeight());
    outputMeter.setBounds (centre + gap, mainArea.getY(), meterWidth, mainArea.getHeight());
}

void ThresholdSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    // The mouse listener sees double-clicks on every child, but only the threshold slider resets.
    if (event.eventComponent != &thresholdSlider)
        return;

    const auto bottom = defaultValueOf (parameters, bottomId);
    const auto top = defaultValueOf (parameters, topId);

    // Neither value may push the other, so the one that would collide with the
    // current other value goes second: both defaults land whatever the lines showed.
    if (bottom > thresholdSlider.getMaxValue())
    {
        // For example, with the max at 0.3 and defaults of 0.4 and 0.8, the max goes to 0.8 first
        // so that the min of 0.4 fits without nudging.
        thresholdSlider.setMaxValue (top, juce::sendNotificationAsync, false);
        thresholdSlider.setMinValue (bottom, juce::sendNotificationAsync, false);
    }
    else
    {
        thresholdSlider.setMinValue (bottom, juce::sendNotificationAsync, false);
        thresholdSlider.setMaxValue (top, juce::sendNotificationAsync, false);
    }
}

// Returns 1 for the lower line, 2 for the upper line, or 0 for none; a drag wins over hover, and a
// disabled or inactive band shows nothing.
int ThresholdSlider::getReadoutThumb() const
{
    if (!thresholdSlider.isEnabled() || !bandActive)
        return 0;

    const auto dragged = thresholdSlider.getThumbBeingDragged();

    if (dragged == 1 || dragged == 2)
        return dragged;

    return hoveredThumb;
}

// Converts the slider value to normalised form so the parameter formats it with its own unit.
juce::String ThresholdSlider::getReadoutText() const
{
    const auto thumb = getReadoutThumb();

    if (thumb == 0)
        return {};

    const auto& parameter = parameterOf (parameters, thumb == 1 ? bottomId : topId);
    const auto value = thumb == 1 ? thresholdSlider.getMinValue() : thresholdSlider.getMaxValue();
    return parameter.getText (parameter.convertTo0to1 ((float) value), 128);
}

juce::Rectangle<float> ThresholdSlider::getReadoutArea() const
{
    const auto thumb = getReadoutThumb();

    if (thumb == 0 || mainArea.isEmpty())
        return {};

    const auto value = thumb == 1 ? thresholdSlider.getMinValue() : thresholdSlider.getMaxValue();
    // getPositionOfValue is relative to the slider, whose bounds equal mainArea, so the area's Y
    // is added.
    const auto lineY = (float) mainArea.getY() + (float) thresholdSlider.getPositionOfValue (value);
    // The label is at least 10 px tall: a 280 px scale gives 20 px, with a 3.5 px gap from the
    // line.
    const auto height = juce::jmax (10.0f, (float) mainArea.getHeight() / 14.0f);
    const auto gap = (float) mainArea.getHeight() / 80.0f;

    // Over the scale and the empty strip beside it, which gives "-80.0 dB" room.
    const auto x = (float) mainArea.getX() + (float) mainArea.getWidth() / 20.0f;
    const auto width = (float) getWidth() - x - (float) mainArea.getWidth() / 20.0f;

    // The upper threshold's value above its line, the lower one's below, unless the
    // scale ends there.
    const auto above = lineY - gap - height;
    const auto below = lineY + gap;
    const auto top = (float) mainArea.getY();
    const auto bottom = (float) mainArea.getBottom();
    auto y = thumb == 2 ? (above >= top ? above : below) : (below + height <= bottom ? below : above);
    // The clamp keeps the label inside the scale even when it is taller than the scale.
    y = juce::jlimit (top, juce::jmax (top, bottom - height), y);

    return {x, y, juce::jmax (0.0f, width), height};
}

// Repaints only when the hovered thumb actually changes, not on every mouse move.
void ThresholdSlider::setHoveredThumb (int thumb)
{
    if (thumb == hoveredThumb)
        return;

    hoveredThumb = thumb;
    repaint();
}

void ThresholdSlider::mouseMove (const juce::MouseEvent& event)
{
    if (event.eventComponent != &thresholdSlider)
    {
        // Movement over any other child clears the hover, hiding the readout.
        setHoveredThumb (0);
        return;
    }

    const auto y = event.getEventRelativeTo (&thresholdSlider).position.y;
    const auto lowerY = (float) thresholdSlider.getPositionOfValue (thresholdSlider.getMinValue());
    const auto upperY = (float) thresholdSlider.getPositionOfValue (thresholdSlider.getMaxValue());
    // The hover reach is at least 4 px; a 300 px slider gives 10 px.
    const auto reach = juce::jmax (4.0f, (float) thresholdSlider.getHeight() / 30.0f);
    const auto toLower = std::abs (y - lowerY);
    const auto toUpper = std::abs (y - upperY);

    if (juce::jmin (toLower, toUpper) > reach)
        setHoveredThumb (0);
    else
        setHoveredThumb (toUpper <= toLower ? 2 : 1);
}

void ThresholdSlider::mouseExit (const juce::MouseEvent& event)
{
    if (event.eventComponent == &thresholdSlider)
        setHoveredThumb (0);
}

// The dragged thumb feeds getReadoutThumb, so the readout appears or disappears as a drag starts
// or ends.
void ThresholdSlider::sliderDragStarted (juce::Slider* slider)
{
    if (slider == &thresholdSlider)
        repaint();
}

void ThresholdSlider::sliderDragEnded (juce::Slider* slider)
{
    if (slider == &thresholdSlider)
        repaint();
}

void ThresholdSlider::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &thresholdSlider)
        return;

    // The readout follows the value it shows.
    if (getReadoutThumb() != 0)
        repaint();

    auto low = thresholdSlider.getMinValue();
    auto high = thresholdSlider.getMaxValue();
    const auto dragged = thresholdSlider.getThumbBeingDragged();

    // These flags record which values spread to the other bands; a value changed without a drag
    // (dragged is -1) spreads nowhere.
    auto lowMoved = dragged == 1;
    auto highMoved = dragged == 2;

    if (thresholdsLinked)
    {
        if (dragged == 2)
        {
            // With a gap of 0.2, dragging the top to 0.9 sets the bottom to 0.7; dragging it to
            // 0.1 clamps the bottom to 0, which narrows the gap.
            low = clampToUnit (high - linkedGap);
            setMinValueIfMoved (thresholdSlider, low, false);
            lowMoved = true;
        }
        else if (dragged == 1)
        {
            high = clampToUnit (low + linkedGap);
            setMaxValueIfMoved (thresholdSlider, high, false);
            highMoved = true;
        }
    }

    // The rest runs only while equal thresholds are linked across bands.
    if (!equalThresholdsLinked)
        return;

    // The other bands' sliders move through their own attachments, so the host
    // hears about every threshold that changes.
    for (size_t i = 0; i < otherThresholdSliders.size(); ++i)
    {
        // The entries stay null until linkOtherBands has stored the other bands' sliders.
        if (otherThresholdSliders[i] == nullptr)
            continue;

        // With an offset of +0.1, a bottom at 0.3 moves the other band's bottom to 0.4; nudging is
        // allowed, so that band's top is pushed if needed.
        if (lowMoved)
            setMinValueIfMoved (*otherThresholdSliders[i], clampToUnit (low + otherMinOffsets[i]), true);

        if (highMoved)
            setMaxValueIfMoved (*otherThresholdSliders[i], clampToUnit (high + otherMaxOffsets[i]), true);
    }
}

// Both meters follow the rate the editor publishes from the settings panel.
void ThresholdSlider::updateFrameRate (int framesPerSecond)
{
    inputMeter.setFrameRate (framesPerSecond);
    outputMeter.setFrameRate (framesPerSecond);
}

// Each call lets both meters read the band levels through the lambdas given at construction.
void ThresholdSlider::updateMeters()
{
    inputMeter.update();
    outputMeter.update();
}

void ThresholdSlider::setBandGainMode (bool shouldShowGain)
{
    // Gain mode disables the thresholds and lets the gain slider, which covers the same area, take
    // the clicks.
    thresholdSlider.setEnabled (!shouldShowGain);
    gainSlider.setVisible (shouldShowGain);
    gainSlider.setInterceptsMouseClicks (shouldShowGain, shouldShowGain);
}

void ThresholdSlider::setThresholdsLinked (bool shouldLink)
{
    // The gap is captured only when linking turns on, so repeated calls keep the original gap.
    if (shouldLink && !thresholdsLinked)
        linkedGap = thresholdSlider.getMaxValue() - thresholdSlider.getMinValue();

    thresholdsLinked = shouldLink;
}

void ThresholdSlider::linkOtherBands (juce::Slider& firstOtherThresholdSlider, juce::Slider& secondOtherThresholdSlider)
{
    // Only pointers are stored, so the sliders must outlive this object.
    otherThresholdSliders = {&firstOtherThresholdSlider, &secondOtherThresholdSlider};
}

void ThresholdSlider::toggleEqualThresholdsLink (bool on)
{
    equalThresholdsLinked = on;

    // Switching off leaves the old offsets in place; they are recaptured the next time linking
    // turns on.
    if (!on)
        return;

    for (size_t i = 0; i < otherThresholdSliders.size(); ++i)
    {
        if (otherThresholdSliders[i] == nullptr)
            continue;

        // Each offset is the other band's value minus this band's, so those differences stay fixed
        // while linked.
        otherMaxOffsets[i] = otherThresholdSliders[i]->getMaxValue() - thresholdSlider.getMaxValue();
        otherMinOffsets[i] = otherThresholdSliders[i]->getMinValue() - thresholdSlider.getMinValue();
    }
}
} // namespace Dovrel
