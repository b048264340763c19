/*
 * Builds the plug-in window and keeps it in step with the processor. The constructor wires every
 * control to the parameter tree. The band count and bypass attachments drive the wash and which
 * bands take clicks, and EditorThemes.onChange pushes each theme change through themeLook to every
 * child. resized() computes one EditorLayout that places the children and is kept for paint() and
 * mouseUp(). A timer at the settings panel's frame rate updates meters, resyncs the preset bar and
 * pre/post toggle when the processor's prepared flag or restoration count moves, repaints the
 * shown visualiser and turns the polled modifier keys into band modes.
 */
#include "editor/PluginEditor.h"

#include "PathData/DovrelPathData.h"
#include "parameters/ParameterTable.h"

namespace Dovrel
{
namespace
{
    const juce::String productFolderName{"Dovrel VX"};

    // Every parameter but the global bypass, so that loading a preset never bypasses.
    std::vector<juce::String> presetParameterList()
    {
        std::vector<juce::String> ids;
        for (const auto& p : parameterTable)
            if (p.inPresets)
                ids.emplace_back (p.id);
        return ids;
    }

    juce::RangedAudioParameter& parameterFor (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
    {
        // Callers pass IDs from the parameter table; the assertion catches an unknown ID in debug
        // builds.
        auto* parameter = apvts.getParameter (id);
        jassert (parameter != nullptr);
        return *parameter;
    }
} // namespace

// Members are built in header order, so themes, preferences and presetParameterIds exist before
// the children that take them by reference.
DovrelAudioProcessorEditor::DovrelAudioProcessorEditor (DovrelAudioProcessor& processorToUse,
                                                        const juce::File& presetsFolder,
                                                        const juce::File& userPresetsFolder)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse),
      lowBand (processor.apvts, "Low", processor.lowVisualizerData),
      midBand (processor.apvts, "Mid", processor.midVisualizerData),
      highBand (processor.apvts, "High", processor.highVisualizerData),
      numBandsAttachment (
          parameterFor (processor.apvts, "numBands"), [this] (float value) { numBandsChanged (value); }, nullptr),
      settingsButtonLook (OV::PathDatas::settingsButton, sizeof (OV::PathDatas::settingsButton)),
      settingsPanel (themes, preferences, [this] { updateCustomTheme(); }),
      preDistortionSection (processor.apvts, processor.preLevelNegative, processor.preLevelPositive, "pre"),
      postDistortionSection (processor.apvts, processor.postLevelNegative, processor.postLevelPositive, "post"),
      textSlidersLook (processor.apvts),
      lowCrossoverLabel (processor.apvts, "lowBandCutoff"),
      highCrossoverLabel (processor.apvts, "highBandCutoff"),
      oversampleButtons (processor.apvts),
      presetParameterIds (presetParameterList()),
      presetSelector (
          {}, processor.apvts, presetParameterIds, processor.presetName, processor.presetPath, processor.presetId,
          DOVREL_VERSION_STRING, [] {}, productFolderName, presetsFolder, userPresetsFolder),
      bypassAllAttachment (
          parameterFor (processor.apvts, "bypassAll"),
          [this] (float value)
          {
              // Any non-zero value counts as bypassed; the wash and the editor's paint follow the
              // new state.
              isBypassed = value != 0.0f;
              wash.setState (numBands, isBypassed);
              repaint();
          },
          nullptr)
{
    // Set before the look is installed, so the first call comes from updateCustomTheme below,
    // after setLookAndFeel, and is broadcast to every child.
    themes.onChange = [this] { showCurrentTheme(); };

    // Each band is handed the threshold sliders of the other two, in low, mid, high order.
    lowBand.linkOtherBands (midBand.thresholdSlider, highBand.thresholdSlider);
    midBand.linkOtherBands (lowBand.thresholdSlider, highBand.thresholdSlider);
    highBand.linkOtherBands (lowBand.thresholdSlider, midBand.thresholdSlider);

    settingsButton.setLookAndFeel (&settingsButtonLook);
    settingsButton.onClick = [this]
    {
        // Opening the panel also lets it take clicks again; it starts hidden and click-through
        // further down.
        settingsPanel.setVisible (true);
        settingsPanel.setInterceptsMouseClicks (true, true);
    };
    addAndMakeVisible (settingsButton);

    prePostToggle.setLookAndFeel (&prePostToggleLook);
    prePostToggle.onClick = [this]
    {
        // On means pre-distortion; the choice is stored on the processor, which the constructor
        // and each resync read back.
        const auto pre = prePostToggle.getToggleState();
        processor.preDistortionSelected = pre;
        showDistortionSection (pre);
    };

    // Each dial's label shows its parameter's value as text while hovered or dragged, and its name
    // otherwise.
    speedSlider.init ("speed", &processor.apvts, makeDialLabel (speedSlider, "speed", "Speed"), false);
    depthSlider.init ("depth", &processor.apvts, makeDialLabel (depthSlider, "depth", "Depth"), false);
    noiseSlider.init ("noise", &processor.apvts, makeDialLabel (noiseSlider, "noise", "Noise"), false);
    for (auto* dial : {&speedSlider, &depthSlider, &noiseSlider})
    {
        dial->look.labelOffsetDivisor = 20.0f;
        dial->look.labelOffsetDownwards = true;
    }

    textSlidersLook.labelWidthDivisor = 3.1f;
    for (auto* slider : {&inSlider, &outSlider, &mixSlider})
    {
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    }
    setupTextSlider (inSlider, inAttachment, "in", "In");
    setupTextSlider (outSlider, outAttachment, "out", "Out");
    setupTextSlider (mixSlider, mixAttachment, "mix", "Mix");
    // A larger sensitivity means more pixels of drag for the full range, so In and Out move more
    // finely than Mix.
    inSlider.setMouseDragSensitivity (1500);
    outSlider.setMouseDragSensitivity (1500);

    titleLabel.setText ("Dovrel", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::bottomLeft);
    titleLabel.setBorderSize ({});
    // Clicks fall through to the editor, whose mouseUp toggles the bypass when the release lands
    // on the title.
    titleLabel.setInterceptsMouseClicks (false, false);

    presetSelector.dropdownLook.labelInsetDivisor = 30.0f;
    presetSelector.dropdownLook.itemOffsetDivisor = 20.0f;

    // Comma expression: the editor is made resizable first, so getConstrainer returns the
    // constrainer that call sets up.
    auto* sizeLimits = (setResizable (true, true), getConstrainer());
    sizeLimits->setFixedAspectRatio (aspectRatio);
    sizeLimits->setMinimumWidth (minimumWidth);
    sizeLimits->setMaximumWidth (maximumWidth);
    sizeLimits->setMinimumHeight (minimumHeight);

    logoPath.loadPathFromData (vxLogoPathData, sizeof (vxLogoPathData));

    // The stored width, with defaultWidth as its fallback, is clamped and given its height, e.g.
    // 600 gives 600 × 361.
    const auto size = sizeForWidth (widthPreference.storedWidth (defaultWidth));
    setSize (size.x, size.y);

    // Starts at 60 Hz; timerCallback restarts the timer whenever the settings panel asks for
    // another rate.
    startTimerHz (frameRate);
    // Restorations before the window opened are followed once the processor is prepared.
    restorationsSeen = processor.stateRestorations;

    // Children are added in this order, so the wash lies above every control and the settings
    // panel, added last, lies above the wash.
    for (auto* child : std::initializer_list<juce::Component*>{
             &lowBand, &midBand, &highBand, &speedSlider, &depthSlider, &noiseSlider, &inSlider, &outSlider, &mixSlider,
             &preDistortionSection, &postDistortionSection, &prePostToggle, &titleLabel, &presetSelector,
             &lowCrossoverLabel, &highCrossoverLabel, &oversampleButtons, &wash, &settingsPanel})
        addAndMakeVisible (child);

    // The toggle shows what the processor has selected from the start, not only once
    // the processor has been prepared.
    const bool pre = processor.preDistortionSelected;
    // Without notification, onClick does not fire and nothing is written back to the processor.
    prePostToggle.setToggleState (pre, juce::dontSendNotification);
    showDistortionSection (pre);

    // Hidden and click-through until the gear button opens it.
    settingsPanel.setVisible (false);
    settingsPanel.setInterceptsMouseClicks (false, false);

    // Runs both callbacks once with the current values, so numBands, isBypassed, band clickability
    // and the wash are right before the first paint.
    numBandsAttachment.sendInitialUpdate();
    bypassAllAttachment.sendInitialUpdate();

    // Every child exists now: setting the look tells them all.
    setLookAndFeel (&themeLook);
    // Loads the stored custom colours or their defaults, shows the theme, and fills the custom
    // theme menu's editors with the same values as text.
    const auto colours = updateCustomTheme();
    auto& menu = settingsPanel.customThemeMenu;
    menu.editedColours = {colours[0], colours[1], colours[2], colours[3]};
    menu.backgroundEditor.setLabelValue (colours[0].toString());
    menu.textEditor.setLabelValue (colours[1].toString());
    menu.dimmedEditor.setLabelValue (colours[2].toString());
    menu.accentEditor.setLabelValue (colours[3].toString());
}

DovrelAudioProcessorEditor::~DovrelAudioProcessorEditor()
{
    // The timer stops first so no tick runs during teardown; onChange and every look pointer are
    // cleared so no component still refers to a look member once that member is destroyed.
    stopTimer();
    themes.onChange = nullptr;
    setLookAndFeel (nullptr);
    settingsButton.setLookAndFeel (nullptr);
    prePostToggle.setLookAndFeel (nullptr);
    for (auto* slider : {&inSlider, &outSlider, &mixSlider})
        slider->setLookAndFeel (nullptr);
}

juce::Point<int> DovrelAudioProcessorEditor::sizeForWidth (int width)
{
    // Clamped to 350–1500, height truncated, e.g. 1000 gives 1000 × 602 and 2000 gives 1500 × 903.
    const auto w = juce::jlimit (minimumWidth, maximumWidth, width);
    return {w, (int) ((float) w / aspectRatio)};
}

std::function<void (juce::String&)> DovrelAudioProcessorEditor::makeDialLabel (OV::ArcSlider& dial,
                                                                               const juce::String& parameterID,
                                                                               const juce::String& name)
{
    // Looked up once; the lambda keeps the dial by reference, which holds as long as the editor
    // member lives, and asks for at most 128 characters of text.
    auto* parameter = &parameterFor (processor.apvts, parameterID);
    return [&dial, parameter, name] (juce::String& text)
    {
        if (dial.slider.isMouseOverOrDragging())
            text = parameter->getText (parameter->getValue(), 128);
        else
            text = name;
    };
}

void DovrelAudioProcessorEditor::setupTextSlider (
    juce::Slider& slider, std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
    const juce::String& parameterID, const juce::String& name)
{
    slider.setName (name);
    slider.setComponentID (parameterID);
    slider.setLookAndFeel (&textSlidersLook);
    // Resetting first destroys any earlier attachment before the new one binds, so the slider is
    // never bound twice at once.
    attachment.reset();
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterID, slider);
    addAndMakeVisible (slider);
}

std::array<juce::Colour, 4> DovrelAudioProcessorEditor::updateCustomTheme()
{
    // Each colour is read as a hex string from the user settings; a key not yet stored falls back
    // to the default string given.
    auto* settings = preferences.getUserSettings();
    const std::array<juce::Colour, 4> colours{
        juce::Colour::fromString (settings->getValue ("custom_theme_background", "ff000000")),
        juce::Colour::fromString (settings->getValue ("custom_theme_text", "ffFFFFFF")),
        juce::Colour::fromString (settings->getValue ("custom_theme_dimmed", "ff474747")),
        juce::Colour::fromString (settings->getValue ("custom_theme_accent", "ff999999"))};

    // This fires themes.onChange, so a chosen Custom theme is shown at once.
    themes.setCustomColours (colours[0], colours[1], colours[2], colours[3]);
    return colours;
}

void DovrelAudioProcessorEditor::numBandsChanged (float newValue)
{
    // Truncated to a band count: 1 leaves only low active, 2 adds mid, 3 adds high.
    numBands = (int) newValue;
    const bool midActive = numBands != 1;
    const bool highActive = numBands == 3;

    for (auto [band, active] :
         {std::pair<ThresholdSlider*, bool>{&lowBand, true}, {&midBand, midActive}, {&highBand, highActive}})
    {
        band->bandActive = active;
        // An inactive band and all its children stop taking clicks.
        band->setInterceptsMouseClicks (active, active);
    }
    // Each crossover field answers clicks only while the band above it is in use, matching the
    // fields the wash covers.
    lowCrossoverLabel.setInterceptsMouseClicks (midActive, midActive);
    highCrossoverLabel.setInterceptsMouseClicks (highActive, highActive);
    wash.setState (numBands, isBypassed);
    repaint();
}

void DovrelAudioProcessorEditor::showDistortionSection (bool pre)
{
    // Both sections share one rectangle; only the visible one takes clicks, so the hidden one
    // never catches the mouse.
    preDistortionSection.setVisible (pre);
    preDistortionSection.setInterceptsMouseClicks (pre, pre);
    postDistortionSection.setVisible (!pre);
    postDistortionSection.setInterceptsMouseClicks (!pre, !pre);
}

void DovrelAudioProcessorEditor::showCurrentTheme()
{
    themeLook.setTheme (themes.current());

    // Before the constructor installs themeLook there is nothing to broadcast; afterwards this
    // repaints every child with the new theme and calls lookAndFeelChanged here.
    if (&getLookAndFeel() == &themeLook)
        sendLookAndFeelChange();
}

void DovrelAudioProcessorEditor::lookAndFeelChanged()
{
    // The OV looks of the preset bar and the gear keep their colours as fields.
    const auto theme = ThemeLook::themeFor (*this);

    presetSelector.textColour = theme.text;
    presetSelector.backgroundColour = theme.background;
    presetSelector.accentColour = theme.accent;
    presetSelector.buttonLook.backgroundColour = theme.background;
    presetSelector.buttonLook.foregroundColour = theme.text;
    presetSelector.buttonLook.pressedColour = theme.accent;
    presetSelector.dropdownLook.backgroundColour = theme.background;
    presetSelector.dropdownLook.foregroundColour = theme.text;
    for (auto* arrow : {&presetSelector.getPreviousButton(), &presetSelector.getNextButton()})
        arrow->setColours (theme.text, theme.text, theme.accent);

    settingsButtonLook.iconColour = theme.text;
    settingsButtonLook.iconDownColour = theme.accent;
    // The gear's outline and box colours are fixed and do not follow the theme.
    settingsButtonLook.outlineColour = juce::Colour (0xff292929);
    settingsButtonLook.boxFillColour = juce::Colour (0xffbebebe);
    settingsButtonLook.boxFillDownColour = juce::Colour (0xfff24f4f);
}

void DovrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto theme = ThemeLook::themeFor (*this);
    g.fillAll (theme.background);

    // The meters repaint many times a second through this; the hint and above all the
    // logo's long path are drawn only when the repainted area reaches them.
    if (g.clipRegionIntersects (layout.hint.getSmallestIntegerContainer()))
    {
        g.setColour (theme.dimmed);
        g.setFont (OV::getFontDaysOne (layout.hintFontHeight));
        // The text is cut with an ellipsis when the hint rectangle is too narrow.
        g.drawText (hintText(), layout.hint, juce::Justification::centredLeft, true);
    }

    if (g.clipRegionIntersects (layout.logo.getSmallestIntegerContainer()))
    {
        g.setColour (theme.text);
        // Scaled into the logo rectangle with its proportions kept.
        g.fillPath (logoPath, logoPath.getTransformToScaleToFit (layout.logo, true));
    }
}

juce::String DovrelAudioProcessorEditor::hintText()
{
#if JUCE_MAC
    return hintTextFor (true);
#else
    return hintTextFor (false);
#endif
}

juce::String DovrelAudioProcessorEditor::hintTextFor (bool macKeys)
{
    const juce::String command (macKeys ? "Cmd" : "Ctrl");
    const juce::String alt (macKeys ? "Option" : "Alt");

    // Many Linux window managers take Alt+drag for moving windows, so linking all bands
    // has a second gesture that reaches the plug-in.
    return "Shift: Adjust band gains - " + command + ": Link band thresholds - " + command + "+Shift or " + alt +
           ": Link all equivalent band thresholds";
}

void DovrelAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    // Only a release inside the title counts; the title label and the wash take no clicks, so the
    // click reaches the editor.
    if (!layout.title.contains (event.getPosition()))
        return;

    // As one gesture, so that a host recording touch or latch automation takes the click.
    auto& bypass = parameterFor (processor.apvts, "bypassAll");
    bypass.beginChangeGesture();
    // Normalised values: any non-zero value goes to 0, zero goes to 1.
    bypass.setValueNotifyingHost (bypass.getValue() != 0.0f ? 0.0f : 1.0f);
    bypass.endChangeGesture();
}

void DovrelAudioProcessorEditor::timerCallback()
{
    for (auto* band : {&lowBand, &midBand, &highBand})
        band->updateMeters();

    // A host may restore a state (a session, its own undo) while the editor is open: the
    // preset bar and the pre/post toggle follow it; the controls follow their parameters.
    if (processor.hasBeenPrepared != preparedSeen || processor.stateRestorations != restorationsSeen)
    {
        // Both are recorded before resyncing, so one change leads to one resync however many ticks
        // follow.
        preparedSeen = processor.hasBeenPrepared;
        restorationsSeen = processor.stateRestorations;
        resyncWithProcessor();
    }

    // The panel's rate is polled; a new value reaches the bands and restarts the timer, taking
    // effect from the next tick.
    if (settingsPanel.frameRate != frameRate)
    {
        frameRate = settingsPanel.frameRate;
        for (auto* band : {&lowBand, &midBand, &highBand})
            band->updateFrameRate (frameRate);
        startTimerHz (frameRate);
    }

    (processor.preDistortionSelected ? preDistortionSection : postDistortionSection).visualizer.repaintIfChanged();

    updateModifierKeys();
}

void DovrelAudioProcessorEditor::resyncWithProcessor()
{
    // The preset bar re-reads the processor's saved preset, and the toggle is set without
    // notification so it does not write back.
    presetSelector.resynchroniseWithSavedPreset();

    const bool pre = processor.preDistortionSelected;
    prePostToggle.setToggleState (pre, juce::dontSendNotification);
    showDistortionSection (pre);
}

void DovrelAudioProcessorEditor::updateModifierKeys()
{
    const auto modifiers = readModifiers();
    const std::array<ThresholdSlider*, 3> bands{&lowBand, &midBand, &highBand};

    // Command+Shift is the second gesture for linking all bands (Alt+drag is often the
    // window manager's); together the two keys mean neither band gains nor a band's own link.
    const bool commandShift = modifiers.isCommandDown() && modifiers.isShiftDown();

    // Each mode is pushed to the bands only when it changes, e.g. Shift alone turns on band gains,
    // Cmd alone links thresholds, and Cmd+Shift turns on neither but acts as Alt.
    if (const bool shift = modifiers.isShiftDown() && !commandShift; shift != shiftDown)
    {
        shiftDown = shift;
        for (auto* band : bands)
            band->setBandGainMode (shift);
    }

    if (const bool command = modifiers.isCommandDown() && !commandShift; command != commandDown)
    {
        commandDown = command;
        for (auto* band : bands)
            band->setThresholdsLinked (command);
    }

    if (const bool alt = modifiers.isAltDown() || commandShift; alt != altDown)
    {
        altDown = alt;
        for (auto* band : bands)
            band->toggleEqualThresholdsLink (alt);
    }
}

void DovrelAudioProcessorEditor::resized()
{
    // Stored so that paint and mouseUp use the same rectangles the children are given below.
    layout = EditorLayout::forSize (getWidth(), getHeight());

    titleFont = OV::getFontDaysOne (layout.titleFontHeight);
    // Compared first so an unchanged font is not applied again on every resize.
    if (titleLabel.getFont() != titleFont)
        titleLabel.setFont (titleFont);

    presetSelector.arrowWidthDivisor = 6.5f;
    presetSelector.arrowMarginDivisor = 3.4f;
    presetSelector.arrowOffset = layout.presetArrowOffset;
    const auto presetFont = OV::getFontDaysOne (layout.presetFontHeight);
    presetSelector.dropdownLook.outlineDivisor = 9.0f;
    presetSelector.dropdownLook.cornerDivisor = 6.0f;
    presetSelector.dropdownLook.labelFont = presetFont;
    presetSelector.dropdownLook.itemFont = presetFont;
    presetSelector.buttonLook.outlineDivisor = 9.0f;
    presetSelector.buttonLook.cornerDivisor = 6.0f;
    presetSelector.buttonLook.font = presetFont;

    const auto dialFont = OV::getFontDaysOne (layout.dialFontHeight);
    for (auto* dial : {&speedSlider, &depthSlider, &noiseSlider})
    {
        dial->look.font = dialFont;
        dial->look.sizeDivisor = 1.76f;
    }

    // The wash gets the same title rectangle and font as the label, so the title it redraws lines
    // up with the label beneath.
    wash.title = layout.title;
    wash.lowCrossover = layout.lowCrossover;
    wash.highCrossover = layout.highCrossover;
    wash.titleFont = titleFont;
    // The wash and the settings panel both cover the whole editor.
    wash.setBounds (getLocalBounds());
    settingsPanel.setBounds (getLocalBounds());
    oversampleButtons.setBounds (layout.oversampling);
    lowBand.setBounds (layout.lowBand);
    midBand.setBounds (layout.midBand);
    highBand.setBounds (layout.highBand);
    speedSlider.setBounds (layout.speed);
    depthSlider.setBounds (layout.depth);
    noiseSlider.setBounds (layout.noise);
    inSlider.setBounds (layout.in);
    outSlider.setBounds (layout.out);
    mixSlider.setBounds (layout.mix);
    preDistortionSection.setBounds (layout.distortion);
    // Both distortion sections take the same place; showDistortionSection decides which one shows.
    postDistortionSection.setBounds (layout.distortion);
    prePostToggle.setBounds (layout.prePostToggle);
    titleLabel.setBounds (layout.title);
    presetSelector.setBounds (layout.presetSelector);
    lowCrossoverLabel.setBounds (layout.lowCrossover);
    highCrossoverLabel.setBounds (layout.highCrossover);
    settingsButton.setBounds (layout.settingsButton);
}
} // namespace Dovrel
