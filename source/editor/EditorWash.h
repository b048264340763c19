#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** The washes that show the editor's state over its controls: the crossover fields of
    bands not in use, and, while the plug-in is bypassed, everything but the title.
    A child of its own, lying above the controls but below the overlays (settings panel,
    colour editor), so that an open overlay is never washed. It takes no mouse clicks. */
class EditorWash : public juce::Component
{
public:
    EditorWash();

    void paint (juce::Graphics&) override;

    /** Takes the band count and the bypass state; hidden while there is nothing to wash,
        so that the meters' repaints do not pass through it. */
    void setState (int bandsInUse, bool bypassed);

    int getNumBands() const noexcept { return numBands; }
    bool getIsBypassed() const noexcept { return isBypassed; }

    /** In the editor's coordinates, as its layout places them; the wash covers the whole editor. */
    juce::Rectangle<int> title, lowCrossover, highCrossover;
    juce::Font titleFont;

private:
    int numBands = 3;
    bool isBypassed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWash)
};
} // namespace Dovrel
