/*
 * Persists the watched component's width. Construction registers this object as the component's
 * listener and destruction unregisters it. Each resize writes the new width into the user settings
 * and saves at once, and storedWidth reads it back with a fallback.
 */
#include "editor/WidthPreference.h"

namespace Dovrel
{
namespace
{
    const juce::String widthKey{"width"};
}

WidthPreference::WidthPreference (juce::Component& componentToWatch, OV::PreferencesManager& preferencesToUse)
    : component (componentToWatch), preferences (preferencesToUse)
{
    component.addComponentListener (this);
}

WidthPreference::~WidthPreference()
{
    component.removeComponentListener (this);
}

int WidthPreference::storedWidth (int fallback) const
{
    // A width that is no number at all (a hand-edited file) reads as 0.
    const auto width = preferences.getUserSettings()->getIntValue (widthKey, fallback);
    // Zero and negative values both give the fallback, so a stored -5 or an unreadable entry never
    // sizes the window.
    return width > 0 ? width : fallback;
}

void WidthPreference::componentMovedOrResized (juce::Component& resizedComponent, bool, bool wasResized)
{
    // A move alone changes no width, so it writes nothing and saves nothing.
    if (!wasResized)
        return;

    preferences.getUserSettings()->setValue (widthKey, resizedComponent.getWidth());
    preferences.saveIfNeeded();
}
} // namespace Dovrel
