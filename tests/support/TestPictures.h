#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the picture tests write their PNGs: "pictures" in the build folder, the
    nearest folder above the test binary that holds CMakeCache.txt. */
inline juce::File picturesFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    while (!folder.getChildFile ("CMakeCache.txt").existsAsFile() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    return folder.getChildFile ("pictures");
}

/** Pixel-for-pixel equality of two images of the same size. */
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
