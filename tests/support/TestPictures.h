#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

/** What a component and its children draw, as an image of its size (at least 1 x 1). */
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}
