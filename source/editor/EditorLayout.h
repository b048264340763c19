#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Dovrel
{
/** Where everything of the editor goes at a given window size, and the fonts that
    follow the size. Computed from the size alone, so that it can be checked without a
    window; the editor applies it in resized() and keeps it for painting and clicks. */
struct EditorLayout
{
    /** The window's proportions: height = width / aspectRatio, truncated. */
    static constexpr float aspectRatio = 1.66f;

    /** The layout of a window of this size. */
    static EditorLayout forSize (int width, int height);

    /** The layout of a window of this width and the height the aspect ratio gives it. */
    static EditorLayout forWidth (int width);

    juce::Rectangle<int> title, presetSelector, settingsButton, bands, lowBand, midBand, highBand;
    juce::Rectangle<int> distortion, prePostToggle, speed, depth, noise, in, out, mix, oversampling;
    juce::Rectangle<int> lowCrossover, highCrossover;
    juce::Rectangle<float> hint, logo;
    float titleFontHeight = 0.0f, presetFontHeight = 0.0f, dialFontHeight = 0.0f, hintFontHeight = 0.0f;

    /** How far the preset bar's arrows move left of their place; it follows the bar's width. */
    float presetArrowOffset = 0.0f;
};
} // namespace Dovrel
