#pragma once

#include "editor/EditorThemes.h"
#include "include_OV_Components.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Dovrel
{
/** The overlay opened by the editor's gear button: the version, the colour theme ("GUI"),
    the display refresh rate ("FPS"), the custom theme editor's button and the maker's logo
    with its links. Both choices are stored in the preferences and take effect at once; a
    click outside the rounded panel closes the overlay.

    Everything is public so that the editor can push the custom colours into
    customThemeMenu and read frameRate at every tick. Members are declared so that every
    look outlives the controls it draws.
*/
class SettingsPanel : public OV::OverlayPanel
{
public:
    /** onCustomThemeChanged runs whenever a custom colour is edited (the editor re-reads
        them into the "Custom" theme). */
    SettingsPanel (EditorThemes& themesToUse, OV::PreferencesManager& preferencesToUse,
                   std::function<void()> onCustomThemeChanged);

    void resized() override;
    void lookAndFeelChanged() override;

    /** The product as the maker's version-check page knows it. */
    static constexpr const char* productTag = "Plugin-Dovrel-VX";

    /** The refresh rate chosen, in Hz; the editor follows it at its next tick. */
    int frameRate = 60;

    OV::CustomThemeMenu customThemeMenu;

private:
    EditorThemes& themes;
    OV::PreferencesManager& preferences;

public:
    /** The rates offered, in list order: item ID n stands for frameRateOptions[n - 1]. */
    const std::vector<int> frameRateOptions{30, 60, 144};

    juce::Label versionLabel;
    OV::SimpleDropdownLook themeBoxLook;
    OV::SimpleDropdownLook frameRateBoxLook;
    juce::ComboBox themeBox;
    juce::ComboBox frameRateBox;
    juce::Label themeLabel;
    juce::Label frameRateLabel;
    OV::SimplePathButtonLook customThemeButtonLook;
    juce::TextButton customThemeButton;
    OV::OVLogo logo;

private:
    /** Stores the chosen theme, makes it current and shows the custom theme's button only
        while that theme is chosen. */
    void themeChanged();

    /** Stores the chosen rate and publishes it in frameRate. */
    void frameRateChanged();

    /** The item ID of the last theme, "Custom". */
    int customThemeId() const;

    /** An item ID read from the preferences, or the fallback when it names no item of a
        list of the given length (a hand-edited file may hold anything). */
    static int validItemId (int id, int numItems, int fallback) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};
} // namespace Dovrel
