/*
 * Supplies theme colours to components. setTheme writes the four theme roles into this look,
 * together with the Label and ArcSlider colour IDs. colourFor walks up from a component to find a
 * component or look that specifies an ID, and otherwise falls back to the first built-in theme, so
 * that an unparented widget still has colours. themeFor bundles the four lookups.
 */
#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
namespace
{
    const OV::ThemeManager::Theme& defaultTheme()
    {
        // Copied on the first call into a function-local static, so later calls return the same
        // theme without rebuilding the list.
        static const auto theme = OV::ThemeManager::builtInThemes().front();
        return theme;
    }

    juce::Colour roleOf (const OV::ThemeManager::Theme& theme, ThemeLook::ColourIds colourId)
    {
        switch (colourId)
        {
        case ThemeLook::backgroundColourId:
            return theme.background;
        case ThemeLook::textColourId:
            return theme.text;
        case ThemeLook::dimmedColourId:
            return theme.dimmed;
        case ThemeLook::accentColourId:
            return theme.accent;
        }
        // Reached only for a value outside the four enumerators, which falls back to the text
        // colour.
        return theme.text;
    }

    bool isSetAboveOrOn (const juce::Component& component, int colourId)
    {
        // Checks each ancestor's own colour and its effective look, and stops at the first one
        // that specifies the ID.
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            if (c->isColourSpecified (colourId) || c->getLookAndFeel().isColourSpecified (colourId))
                return true;
        return false;
    }
} // namespace

ThemeLook::ThemeLook()
{
    setTheme (defaultTheme());
}

void ThemeLook::setTheme (const OV::ThemeManager::Theme& theme)
{
    // Setting a colour again replaces the earlier value under the same ID, so each call with a new
    // theme overwrites all of them.
    setColour (backgroundColourId, theme.background);
    setColour (textColourId, theme.text);
    setColour (dimmedColourId, theme.dimmed);
    setColour (accentColourId, theme.accent);

    // Plain labels (title, band names, settings rows) are written in the text colour.
    setColour (juce::Label::textColourId, theme.text);

    setColour (OV::ArcSlider::spareColourId, theme.text);
    setColour (OV::ArcSlider::valueColourId, theme.accent);
    setColour (OV::ArcSlider::bodyColourId, theme.text);
    setColour (OV::ArcSlider::inactiveValueColourId, theme.dimmed);
}

juce::Colour ThemeLook::colourFor (const juce::Component& component, ColourIds colourId)
{
    // findColour is used only when something on the way up sets the ID; otherwise the built-in
    // theme's colour is returned instead of whatever findColour gives for an unset ID.
    if (isSetAboveOrOn (component, colourId))
        return component.findColour (colourId, true);
    return roleOf (defaultTheme(), colourId);
}

OV::ThemeManager::Theme ThemeLook::themeFor (const juce::Component& component)
{
    return {{},
            colourFor (component, backgroundColourId),
            colourFor (component, textColourId),
            colourFor (component, dimmedColourId),
            colourFor (component, accentColourId)};
}
} // namespace Dovrel
