#pragma once

#include "include_OV_Components.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** Keeps the window's width in the preferences ("width"), so that the next opening
    has the same size: every size change of the watched component is written and saved
    at once, whoever made it (the host, the corner resizer, the editor itself). */
class WidthPreference : private juce::ComponentListener
{
public:
    WidthPreference (juce::Component& componentToWatch, OV::PreferencesManager& preferencesToUse);
    ~WidthPreference() override;

    /** The stored width, or the fallback when none is stored or it is no positive number. */
    int storedWidth (int fallback) const;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component& component;
    OV::PreferencesManager& preferences;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidthPreference)
};
} // namespace Dovrel
