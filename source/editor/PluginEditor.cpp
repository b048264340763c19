#include "editor/PluginEditor.h"

#include "PathData/DovrelPathData.h"
#include "parameters/ParameterTable.h"

namespace
{
const juce::String productFolderName{"Dovrel VX"};

// Every parameter but the global bypass, so that loading a preset never bypasses.
std::vector<juce::String> presetParameterList()
{
    std::vector<juce::String> ids;
    for (const auto& p : Dovrel::parameterTable)
        if (p.inPresets)
            ids.emplace_back (p.id);
    return ids;
}

juce::RangedAudioParameter& parameterFor (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    auto* parameter = apvts.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

/** Takes n rows (or columns) but never more than there are. */
int takeAtMost (int n, int available)
{
    return juce::jlimit (0, juce::jmax (0, available), n);
}
} // namespace

DovrelAudioProcessorEditor::DovrelAudioProcessorEditor (DovrelAudioProcessor& processorToUse,
                                                        const juce::File& presetsFolder,
                                                        const juce::File& userPresetsFolder)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse),
      lowBand (processor, "Low", processor.lowVisualizerData),
      midBand (processor, "Mid", processor.midVisualizerData),
      highBand (processor, "High", processor.highVisualizerData),
      numBandsAttachment (
          parameterFor (processor.apvts, "numBands"), [this] (float value) { numBandsChanged (value); }, nullptr),
      settingsButtonLook (OV::PathDatas::settingsButton, sizeof (OV::PathDatas::settingsButton)),
      settingsPanel (processor, preferences, [this] { updateCustomTheme(); }),
      preDistortionSection (processor, processor.preLevelNegative, processor.preLevelPositive, "pre"),
      postDistortionSection (processor, processor.postLevelNegative, processor.postLevelPositive, "post"),
      prePostToggleLook (processor),
      textSlidersLook (processor),
      lowCrossoverLabel (processor, "lowBandCutoff"),
      highCrossoverLabel (processor, "highBandCutoff"),
      oversampleButtons (processor),
      presetParameterIds (presetParameterList()),
      presetSelector (
          {}, processor.apvts, presetParameterIds, processor.presetName, processor.presetPath, processor.presetId,
          DOVREL_VERSION_STRING, [] {}, productFolderName, presetsFolder, userPresetsFolder),
      bypassAllAttachment (
          parameterFor (processor.apvts, "bypassAll"),
          [this] (float value)
          {
              isBypassed = value != 0.0f;
              wash.setState (numBands, isBypassed);
              repaint();
          },
          nullptr),
      wash (processor)
{
    lowBand.linkOtherBands (midBand.thresholdSlider, highBand.thresholdSlider);
    midBand.linkOtherBands (lowBand.thresholdSlider, highBand.thresholdSlider);
    highBand.linkOtherBands (lowBand.thresholdSlider, midBand.thresholdSlider);

    settingsButton.setLookAndFeel (&settingsButtonLook);
    settingsButton.onClick = [this]
    {
        settingsPanel.setVisible (true);
        settingsPanel.setInterceptsMouseClicks (true, true);
    };
    addAndMakeVisible (settingsButton);

    prePostToggle.setLookAndFeel (&prePostToggleLook);
    prePostToggle.onClick = [this]
    {
        const auto pre = prePostToggle.getToggleState();
        processor.preDistortionSelected = pre;
        showDistortionSection (pre);
    };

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
    inSlider.setMouseDragSensitivity (1500);
    outSlider.setMouseDragSensitivity (1500);

    titleLabel.setText ("Dovrel", juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, processor.currentTheme().text);
    titleLabel.setJustificationType (juce::Justification::bottomLeft);
    titleLabel.setBorderSize ({});
    titleLabel.setInterceptsMouseClicks (false, false);

    presetSelector.dropdownLook.labelInsetDivisor = 30.0f;
    presetSelector.dropdownLook.itemOffsetDivisor = 20.0f;

    auto* constrainer = (setResizable (true, true), getConstrainer());
    constrainer->setFixedAspectRatio (aspectRatio);
    constrainer->setMinimumWidth (minimumWidth);
    constrainer->setMaximumWidth (maximumWidth);
    constrainer->setMinimumHeight (minimumHeight);

    logoPath.loadPathFromData (vxLogoPathData, sizeof (vxLogoPathData));

    // A width that is no number at all (a hand-edited file) opens at the default.
    const auto storedWidth = preferences.getUserSettings()->getIntValue ("width", defaultWidth);
    const auto size = sizeForWidth (storedWidth > 0 ? storedWidth : defaultWidth);
    setSize (size.x, size.y);

    startTimerHz (frameRate);

    for (auto* child : std::initializer_list<juce::Component*>{
             &lowBand, &midBand, &highBand, &speedSlider, &depthSlider, &noiseSlider, &inSlider, &outSlider, &mixSlider,
             &preDistortionSection, &postDistortionSection, &prePostToggle, &titleLabel, &presetSelector,
             &lowCrossoverLabel, &highCrossoverLabel, &oversampleButtons, &wash, &settingsPanel})
        addAndMakeVisible (child);

    // The toggle shows what the processor has selected from the start, not only once
    // the processor has been prepared.
    const bool pre = processor.preDistortionSelected;
    prePostToggle.setToggleState (pre, juce::dontSendNotification);
    showDistortionSection (pre);

    settingsPanel.setVisible (false);
    settingsPanel.setInterceptsMouseClicks (false, false);

    numBandsAttachment.sendInitialUpdate();
    bypassAllAttachment.sendInitialUpdate();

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
    stopTimer();
    settingsButton.setLookAndFeel (nullptr);
    prePostToggle.setLookAndFeel (nullptr);
    for (auto* slider : {&inSlider, &outSlider, &mixSlider})
        slider->setLookAndFeel (nullptr);
}

juce::Point<int> DovrelAudioProcessorEditor::sizeForWidth (int width)
{
    const auto w = juce::jlimit (minimumWidth, maximumWidth, width);
    return {w, (int) ((float) w / aspectRatio)};
}

std::function<void (juce::String&)> DovrelAudioProcessorEditor::makeDialLabel (OV::ArcSlider& dial,
                                                                               const juce::String& parameterID,
                                                                               const juce::String& name)
{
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
    attachment.reset();
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterID, slider);
    addAndMakeVisible (slider);
}

std::array<juce::Colour, 4> DovrelAudioProcessorEditor::updateCustomTheme()
{
    auto* settings = preferences.getUserSettings();
    const std::array<juce::Colour, 4> colours{
        juce::Colour::fromString (settings->getValue ("custom_theme_background", "ff000000")),
        juce::Colour::fromString (settings->getValue ("custom_theme_text", "ffFFFFFF")),
        juce::Colour::fromString (settings->getValue ("custom_theme_dimmed", "ff474747")),
        juce::Colour::fromString (settings->getValue ("custom_theme_accent", "ff999999"))};

    auto& custom = processor.themes.back();
    custom.background = colours[0];
    custom.text = colours[1];
    custom.dimmed = colours[2];
    custom.accent = colours[3];
    repaint();
    return colours;
}

void DovrelAudioProcessorEditor::numBandsChanged (float newValue)
{
    numBands = (int) newValue;
    const bool midActive = numBands != 1;
    const bool highActive = numBands == 3;

    for (auto [band, active] :
         {std::pair<ThresholdSlider*, bool>{&lowBand, true}, {&midBand, midActive}, {&highBand, highActive}})
    {
        band->bandActive = active;
        band->setInterceptsMouseClicks (active, active);
    }
    lowCrossoverLabel.setInterceptsMouseClicks (midActive, midActive);
    highCrossoverLabel.setInterceptsMouseClicks (highActive, highActive);
    wash.setState (numBands, isBypassed);
    repaint();
}

void DovrelAudioProcessorEditor::showDistortionSection (bool pre)
{
    preDistortionSection.setVisible (pre);
    preDistortionSection.setInterceptsMouseClicks (pre, pre);
    postDistortionSection.setVisible (!pre);
    postDistortionSection.setInterceptsMouseClicks (!pre, !pre);
}

void DovrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto& theme = processor.currentTheme();
    g.fillAll (theme.background);

    for (auto* dial : {&speedSlider, &depthSlider, &noiseSlider})
    {
        dial->look.colour1 = theme.text;
        dial->look.colour2 = theme.accent;
        dial->look.colour3 = theme.text;
        dial->look.colour4 = theme.dimmed;
    }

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
    settingsButtonLook.outlineColour = juce::Colour (0xff292929);
    settingsButtonLook.boxFillColour = juce::Colour (0xffbebebe);
    settingsButtonLook.boxFillDownColour = juce::Colour (0xfff24f4f);

    titleLabel.setColour (juce::Label::textColourId, theme.text);

    // The meters repaint many times a second through this; the hint and above all the
    // logo's long path are drawn only when the repainted area reaches them.
    if (g.clipRegionIntersects (layout.hint.getSmallestIntegerContainer()))
    {
        g.setColour (theme.dimmed);
        g.setFont (OV::getFontDaysOne (layout.hintFontHeight));
        g.drawText (hintText(), layout.hint, juce::Justification::centredLeft, true);
    }

    if (g.clipRegionIntersects (layout.logo.getSmallestIntegerContainer()))
    {
        g.setColour (theme.text);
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
    if (!layout.title.contains (event.getPosition()))
        return;

    auto& bypass = parameterFor (processor.apvts, "bypassAll");
    bypass.setValueNotifyingHost (bypass.getValue() != 0.0f ? 0.0f : 1.0f);
}

void DovrelAudioProcessorEditor::timerCallback()
{
    for (auto* band : {&lowBand, &midBand, &highBand})
        band->updateMeters();

    if (processor.hasBeenPrepared != preparedSeen)
    {
        preparedSeen = processor.hasBeenPrepared;
        resyncWithProcessor();
    }

    if (settingsPanel.frameRate != frameRate)
    {
        frameRate = settingsPanel.frameRate;
        for (auto* band : {&lowBand, &midBand, &highBand})
            band->updateFrameRate (frameRate);
        startTimerHz (frameRate);
    }

    (processor.preDistortionSelected ? preDistortionSection : postDistortionSection).visualizer.repaint();

    updateModifierKeys();
}

void DovrelAudioProcessorEditor::resyncWithProcessor()
{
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
    const int W = getWidth();
    const int H = getHeight();
    auto area = getLocalBounds();

    preferences.getUserSettings()->setValue ("width", W);
    preferences.saveIfNeeded();

    // Header: title, preset bar and gear in one row.
    const int t = takeAtMost ((int) ((float) H / 6.5f), area.getHeight());
    area.removeFromTop (t);
    const int m = W / 48;
    const int w1 = W - 2 * m;
    const int g = (int) ((float) w1 / 110.0f);
    const int tw = (int) ((float) (w1 - g) / 3.5f);
    const int pw = (int) ((float) (w1 - g - tw) / 1.15f);
    const int r = w1 - g - tw - pw;
    const int q = r / 5;
    const int bw = r - 2 * q;

    layout.title = {m + g, 0, tw, t};
    const int presetInset = (int) ((float) t / 3.5f);
    const int ph = juce::jmax (0, t - 2 * presetInset);
    layout.presetSelector = {m + g + tw + (int) ((float) pw / 70.0f), presetInset + (int) ((float) ph / 5.5f), pw, ph};
    const int buttonInset = (int) ((float) t * 0.25f);
    const int bh = juce::jmax (0, t - 2 * buttonInset);
    layout.settingsButton = {m + g + tw + pw + q + (int) ((float) bw * 0.25f),
                             buttonInset + (int) ((float) bh * 0.125f), bw, bh};

    // The strip below everything, and the hint line just above it.
    const int h1 = H - t;
    area.removeFromBottom (takeAtMost ((int) ((float) h1 / 85.0f), area.getHeight()));
    const int h2 = area.getHeight();
    const float hh = (float) h2 / 33.0f;
    layout.hint = {(float) W / 35.0f, (float) (t + h2) - hh - 0.125f * hh, (float) W - 2.0f * ((float) W / 35.0f), hh};

    // Left: the three band displays.
    const int lw = takeAtMost ((int) ((float) W / 2.2f), area.getWidth());
    const int b = (int) ((float) h2 / 46.0f);
    const int bandsMargin = (int) ((float) lw / 37.0f);
    layout.bands = {bandsMargin, t + b + b / 2, juce::jmax (0, lw - 2 * bandsMargin), juce::jmax (0, h2 - 2 * b)};
    const int bw3 = layout.bands.getWidth();
    const int bandsHeight = layout.bands.getHeight();
    const int bandsY = layout.bands.getY();
    const int bx = layout.bands.getX() + (int) ((float) bw3 / 25.0f);
    const int lowWidth = bw3 / 3;
    const int midWidth = (int) ((float) (bw3 - lowWidth) * 0.5f);
    layout.lowBand = {bx, bandsY, lowWidth, bandsHeight};
    layout.midBand = {bx + lowWidth, bandsY, midWidth, bandsHeight};
    layout.highBand = {bx + lowWidth + midWidth, bandsY, bw3 - lowWidth - midWidth, bandsHeight};

    // Right: distortion zone, dial row, bottom row; it reaches a little into the left part.
    const int rw0 = W - lw;
    const int e = (int) ((float) rw0 / 50.0f);
    const int rx = lw - 2 * e;
    const int rw = rw0 + 2 * e;

    const int th = (int) ((float) h2 / 1.6f);
    layout.distortion = {rx, t, rw, th};
    const int dw = (int) ((float) rw / 2.54f);
    const int toggleInsetX = (int) ((float) dw / 10.2f);
    const int toggleInsetY = (int) ((float) th / 2.21f);
    layout.prePostToggle = {rx + toggleInsetX, t + toggleInsetY - (int) ((float) th / 2.68f),
                            juce::jmax (0, dw - 2 * toggleInsetX), juce::jmax (0, th - 2 * toggleInsetY)};

    const int ah = (int) ((float) (h2 - th) / 1.7f);
    const int dialY = t + th;
    const int dialWidth = rw / 5;
    layout.speed = {rx, dialY, dialWidth, ah};
    layout.depth = {rx + dialWidth, dialY, dialWidth, ah};
    layout.noise = {rx + 2 * dialWidth, dialY, dialWidth, ah};

    const int tw2 = rw - 3 * dialWidth;
    const int textX = rx + 3 * dialWidth + (int) ((float) tw2 / 11.0f);
    const int textWidth = juce::jmax (0, tw2 - 2 * (int) ((float) tw2 / 11.0f));
    const int sliceHeights[3] = {ah / 3, ah / 3, ah - 2 * (ah / 3)};
    juce::Rectangle<int>* textSliders[3] = {&layout.in, &layout.out, &layout.mix};
    int sliceY = dialY + (int) ((float) ah / 80.0f);
    for (int i = 0; i < 3; ++i)
    {
        const int inset = (int) ((float) sliceHeights[i] / 9.5f);
        *textSliders[i] = {textX, sliceY + inset, textWidth, juce::jmax (0, sliceHeights[i] - 2 * inset)};
        sliceY += sliceHeights[i];
    }

    const int h3 = h2 - th - ah;
    const int y3 = t + th + ah;
    const int ow = rw / 3;
    const int oversamplingInset = (int) ((float) h3 / 3.15f);
    const int oh = juce::jmax (0, h3 - 2 * oversamplingInset);
    layout.oversampling = {rx - (int) ((float) ow / 30.0f), y3 + oversamplingInset - (int) ((float) oh * 0.125f), ow,
                           oh};
    const float lw4 = (float) (rw - ow);
    const float lh = (float) h3 - 2.0f * (float) h3 / 5.5f;
    layout.logo = {(float) (rx + ow) + lw4 / 60.0f, (float) y3 + (float) h3 / 5.5f + 0.125f * lh,
                   lw4 - 2.0f * lw4 / 60.0f, lh};

    // Crossover fields sit across the borders between the band displays.
    const int bw1 = layout.lowBand.getWidth();
    const int bh1 = layout.lowBand.getHeight();
    const int fieldWidth = (int) ((float) bw1 / 2.5f);
    const int fieldHeight = (int) ((float) bh1 / 18.0f);
    const int fieldY = layout.bands.getBottom() - (int) ((float) bh1 / 26.0f) - fieldHeight;
    const int fieldOffset = (int) ((float) bw1 / 2.7f);
    layout.lowCrossover = {layout.midBand.getX() - fieldOffset, fieldY, fieldWidth, fieldHeight};
    layout.highCrossover = {layout.highBand.getX() - fieldOffset, fieldY, fieldWidth, fieldHeight};

    // Fonts and look settings that follow the size.
    layout.titleFontHeight = (float) t;
    layout.presetFontHeight = (float) ph / 1.45f;
    layout.dialFontHeight = (float) ah / 4.5f;
    layout.hintFontHeight = hh / 1.02f;

    titleFont = OV::getFontDaysOne (layout.titleFontHeight);
    if (titleLabel.getFont() != titleFont)
        titleLabel.setFont (titleFont);

    presetSelector.arrowWidthDivisor = 6.5f;
    presetSelector.arrowMarginDivisor = 3.4f;
    presetSelector.arrowOffset = -(float) pw / 75.0f;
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

    wash.title = layout.title;
    wash.lowCrossover = layout.lowCrossover;
    wash.highCrossover = layout.highCrossover;
    wash.titleFont = titleFont;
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
    postDistortionSection.setBounds (layout.distortion);
    prePostToggle.setBounds (layout.prePostToggle);
    titleLabel.setBounds (layout.title);
    presetSelector.setBounds (layout.presetSelector);
    lowCrossoverLabel.setBounds (layout.lowCrossover);
    highCrossoverLabel.setBounds (layout.highCrossover);
    settingsButton.setBounds (layout.settingsButton);
}
