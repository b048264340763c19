/*
 * Paints translucent washes in the theme's background colour over the crossover fields of unused
 * bands and, while bypassed, over the whole editor, then redraws the title on top.
 */
#include "editor/EditorWash.h"

#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
EditorWash::EditorWash()
{
    setInterceptsMouseClicks (false, false);
}

void EditorWash::setState (int bandsInUse, bool bypassed)
{
    numBands = bandsInUse;
    isBypassed = bypassed;
    // With three bands and no bypass there is nothing to wash, so the component hides.
    setVisible (numBands < 3 || isBypassed);
    repaint();
}

void EditorWash::paint (juce::Graphics& g)
{
    const auto theme = ThemeLook::themeFor (*this);

    g.setColour (theme.background.withAlpha ((juce::uint8) 0x99));
    // Two bands wash only the high crossover field, one band washes both.
    if (numBands <= 2)
        g.fillRect (highCrossover);
    if (numBands == 1)
        g.fillRect (lowCrossover);

    if (!isBypassed)
        return;

    g.fillAll (theme.background.withAlpha ((juce::uint8) 0x80));

    // The title stays readable above the wash: it is the switch that ends the bypass.
    g.setColour (theme.text);
    g.setFont (titleFont);
    g.drawText ("Dovrel", title, juce::Justification::bottomLeft, false);
}
} // namespace Dovrel
