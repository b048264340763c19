/*
 * Keeps the chosen theme index within the list, edits the last theme in place for custom colours,
 * and reports each selection or custom edit through onChange when one is set.
 */
#include "editor/EditorThemes.h"

namespace Dovrel
{
const OV::ThemeManager::Theme& EditorThemes::current() const
{
    return themes[(size_t) juce::jlimit (0, (int) themes.size() - 1, currentIndex)];
}

void EditorThemes::select (int index)
{
    currentIndex = juce::jlimit (0, (int) themes.size() - 1, index);
    changed();
}

void EditorThemes::setCustomColours (juce::Colour background, juce::Colour text, juce::Colour dimmed,
                                     juce::Colour accent)
{
    // Relies on the list holding at least one theme, since back() reads the last one.
    auto& custom = themes.back();
    custom.background = background;
    custom.text = text;
    custom.dimmed = dimmed;
    custom.accent = accent;
    changed();
}

void EditorThemes::changed()
{
    if (onChange)
        onChange();
}
} // namespace Dovrel
