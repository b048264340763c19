#pragma once

#include "editor/looks/ThemeLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace Dovrel;

/** A parent with the editor's theme look, so that a widget tested on its own finds its
    colours as it does inside the editor. Children added with adopt() are told about the
    look at once; setTheme() tells them again, as the editor does on a theme change. */
class ThemedParent : public juce::Component
{
public:
    ThemedParent() { setLookAndFeel (&look); }
    ~ThemedParent() override
    {
        removeAllChildren();
        setLookAndFeel (nullptr);
    }

    void adopt (juce::Component& child)
    {
        addAndMakeVisible (child);
        child.sendLookAndFeelChange();
    }

    void setTheme (const OV::ThemeManager::Theme& newTheme)
    {
        currentTheme = newTheme;
        look.setTheme (newTheme);
        sendLookAndFeelChange();
    }

    /** A built-in theme by its index in the list. */
    void setTheme (int index) { setTheme (OV::ThemeManager::builtInThemes()[(size_t) index]); }

    const OV::ThemeManager::Theme& theme() const noexcept { return currentTheme; }

    ThemeLook look;

private:
    OV::ThemeManager::Theme currentTheme = OV::ThemeManager::builtInThemes().front();
};
