#pragma once

#include "include_OV_Components.h"

#include <functional>
#include <vector>

namespace Dovrel
{
/** The colour themes the editor offers and the one chosen. The last theme, "Custom",
    takes its colours from the preferences; onChange runs after every choice or custom
    edit, so that the owner can show the theme. */
class EditorThemes
{
public:
    const std::vector<OV::ThemeManager::Theme>& getThemes() const noexcept { return themes; }
    int getCurrentIndex() const noexcept { return currentIndex; }

    /** The theme chosen; an index outside the list (never set so) reads as the nearest end. */
    const OV::ThemeManager::Theme& current() const;

    /** Chooses a theme by its index in the list. */
    void select (int index);

    /** Gives the "Custom" theme new colours. */
    void setCustomColours (juce::Colour background, juce::Colour text, juce::Colour dimmed, juce::Colour accent);

    std::function<void()> onChange;

private:
    std::vector<OV::ThemeManager::Theme> themes = OV::ThemeManager::builtInThemes();
    int currentIndex = 0;

    void changed();
};
} // namespace Dovrel
