#pragma once

#include "include_OV_Components.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** The editor's look: carries the current theme's four colours under colour IDs of
    their own, and sets the colour IDs of JUCE's and the OV library's widgets that
    draw in them, so that every child finds its colours through findColour.

    Set on the editor; the editor gives it each new theme and then tells its children
    (sendLookAndFeelChange), so widgets read their colours at draw time and owners of
    looks with colour fields refresh them in lookAndFeelChanged(). */
class ThemeLook : public juce::LookAndFeel_V4
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x3d0e100,
        textColourId = 0x3d0e101,
        dimmedColourId = 0x3d0e102,
        accentColourId = 0x3d0e103
    };

    /** Starts with the first built-in theme. */
    ThemeLook();

    /** Sets every colour ID this look carries from the theme. */
    void setTheme (const OV::ThemeManager::Theme& theme);

    /** The theme colour a component draws with: the one a look above it (or the component
        itself) sets, else the first built-in theme's, so that a widget on its own still
        draws in a theme. */
    static juce::Colour colourFor (const juce::Component& component, ColourIds colourId);

    /** All four theme colours a component draws with, found as colourFor finds them
        (the name is left empty). */
    static OV::ThemeManager::Theme themeFor (const juce::Component& component);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeLook)
};
} // namespace Dovrel
