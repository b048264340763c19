#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OV
{
/** The interface's one typeface, "Days One", at the given height. The returned
    font is shared: copy it; a later call changes its height for everyone who
    holds the reference, but not copies already taken. */
juce::Font& getFontDaysOne (float height);
} // namespace OV
