#pragma once

#include "plugin/PluginProcessor.h"

#include "include_OV_Components.h"

#include "editor/CrossoverInputLabel.h"
#include "editor/DistortionSection.h"
#include "editor/EditorLayout.h"
#include "editor/EditorThemes.h"
#include "editor/EditorWash.h"
#include "editor/OversampleButtons.h"
#include "editor/looks/PrePostToggleLook.h"
#include "editor/SettingsPanel.h"
#include "editor/looks/TextSlidersLook.h"
#include "editor/looks/ThemeLook.h"
#include "editor/ThresholdSlider.h"
#include "editor/WidthPreference.h"

#include <array>
#include <vector>

namespace Dovrel
{
/** The plug-in's window. It owns every control, lays them out in proportion to its
    size, holds the colour themes and shows the chosen one through its look, mirrors
    the band count and the global bypass in its drawing, polls the modifier keys that
    change how the band displays react to the mouse, and brings the preset bar in line
    with the processor's saved preset once it sees the processor prepared. */
class DovrelAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    /** presetsFolder and userPresetsFolder replace the machine-wide presets folder and the
        user's own when they are not juce::File(), so that tests never read or write the
        real ones. */
    explicit DovrelAudioProcessorEditor (DovrelAudioProcessor& processorToUse, const juce::File& presetsFolder = {},
                                         const juce::File& userPresetsFolder = {});
    ~DovrelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void mouseUp (const juce::MouseEvent&) override;

    /** One tick of the editor's refresh: meters, preset resync, frame rate, visualiser,
        modifier keys. Public so that tests can step it. */
    void timerCallback() override;

    /** Copies the stored custom colours into the "Custom" theme and shows it if chosen;
        returns them as background, text, dimmed, accent. */
    std::array<juce::Colour, 4> updateCustomTheme();

    /** Names the slider after its parameter, gives it the text look and binds it. */
    void setupTextSlider (juce::Slider& slider,
                          std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                          const juce::String& parameterID, const juce::String& name);

    int getFrameRate() const noexcept { return frameRate; }
    int getNumBands() const noexcept { return numBands; }
    bool getIsBypassed() const noexcept { return isBypassed; }

    /** Where the modifier keys are read from; tests replace it, as they cannot hold keys. */
    std::function<juce::ModifierKeys()> readModifiers = []
    { return juce::ComponentPeer::getCurrentModifiersRealtime(); };

    static constexpr float aspectRatio = EditorLayout::aspectRatio;
    static constexpr int minimumWidth = 350;
    static constexpr int maximumWidth = 1500;
    static constexpr int minimumHeight = 211;
    static constexpr int defaultWidth = 600;

    /** The hint line below the controls, naming the modifier keys as the keyboard of the
        platform labels them (macKeys: Cmd and Option, else Ctrl and Alt). */
    static juce::String hintTextFor (bool macKeys);
    static juce::String hintText();

    /** The results of the last layout that painting and clicks use. */
    using Layout = EditorLayout;
    const Layout& getLayout() const noexcept { return layout; }

    /** The size a window of this width gets: the width kept within the limits, the height
        from the aspect ratio. */
    static juce::Point<int> sizeForWidth (int width);

private:
    DovrelAudioProcessor& processor;

    bool preparedSeen = false;
    int restorationsSeen = 0;
    int frameRate = 60;
    int numBands = 3;
    bool shiftDown = false, commandDown = false, altDown = false;

public:
    /** The themes offered and the one chosen (the settings panel chooses). Declared ahead
        of every child, which draws with the look. */
    EditorThemes themes;

private:
    ThemeLook themeLook;

public:
    OV::PreferencesManager preferences;

private:
    WidthPreference widthPreference{*this, preferences};

public:
    ThresholdSlider lowBand, midBand, highBand;

private:
    juce::ParameterAttachment numBandsAttachment;

public:
    OV::SimplePathButtonLook settingsButtonLook;
    juce::TextButton settingsButton;
    SettingsPanel settingsPanel;

    DistortionSection preDistortionSection, postDistortionSection;
    PrePostToggleLook prePostToggleLook;
    juce::ToggleButton prePostToggle;

    OV::ArcSlider speedSlider, depthSlider, noiseSlider;
    TextSlidersLook textSlidersLook;
    juce::Slider inSlider, outSlider, mixSlider;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inAttachment, outAttachment, mixAttachment;

public:
    CrossoverInputLabel lowCrossoverLabel, highCrossoverLabel;
    OversampleButtons oversampleButtons;
    juce::Label titleLabel;

private:
    juce::Font titleFont;

public:
    // Held ahead of the preset bar, which keeps a reference to it from its construction on.
    const std::vector<juce::String> presetParameterIds;
    OV::PresetSelector presetSelector;

private:
    juce::ParameterAttachment bypassAllAttachment;
    bool isBypassed = false;

public:
    /** Lies above every control but below the settings panel and its colour editor. */
    EditorWash wash;

private:
    Layout layout;
    juce::Path logoPath; // parsed once; painting only transforms it

    /** Gives the look the chosen theme and lets every child take its colours. */
    void showCurrentTheme();
    void numBandsChanged (float newValue);
    void showDistortionSection (bool pre);
    void updateModifierKeys();
    void resyncWithProcessor();
    std::function<void (juce::String&)> makeDialLabel (OV::ArcSlider& slider, const juce::String& parameterID,
                                                       const juce::String& name);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovrelAudioProcessorEditor)
};
} // namespace Dovrel
