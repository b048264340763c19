#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace OV
{
/** The colour themes of the interface. Every control is drawn in the four colours of the
    current theme; the editor owns the list and the current index. */
class ThemeManager
{
public:
    struct Theme
    {
        juce::String name;
        juce::Colour background;
        juce::Colour text;
        juce::Colour dimmed;
        juce::Colour accent;
    };

    /** The eleven themes in list order (index = the "theme" preference - 1). The last one,
        "Custom", holds its initial colours; the editor overwrites them from the
        preferences. */
    static std::vector<Theme> builtInThemes();

    ThemeManager() = delete;
};
} // namespace OV
