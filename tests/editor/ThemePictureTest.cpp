#include <gtest/gtest.h>

#include "Themes/CustomThemeMenu.h"
#include "Themes/ThemeManager.h"
#include "ScopedPreferencesHome.h"

namespace ThemePictureTest
{
/** The build folder: the nearest folder above the test executable with a CMake cache. */
juce::File findBuildFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    for (auto candidate = folder; candidate.getParentDirectory() != candidate;
         candidate = candidate.getParentDirectory())
        if (candidate.getChildFile ("CMakeCache.txt").existsAsFile())
            return candidate;

    return folder;
}

/** Paints the custom theme menu open over a window in the theme's background, with the
    colours pushed the way the settings panel pushes them. */
juce::Image paintMenuInTheme (const OV::ThemeManager::Theme& theme, bool editTextField)
{
    ScopedPreferencesHome home;
    OV::PreferencesManager preferences;
    OV::CustomThemeMenu menu (40.0f, 65.0f, 1.0f, 1.0f, preferences, {}, true);
    menu.columnWidthDivisor = 10.0f;
    menu.columnHeightDivisor = 6.0f;
    menu.rowDivisor = 2.0f;
    menu.setSize (600, 361);

    menu.fillColour = theme.background;
    menu.outlineColour = theme.dimmed;
    menu.displayColours = {theme.background, theme.text, theme.dimmed, theme.accent};
    menu.editedColours = {juce::Colour (0xff102030), juce::Colour (0xfff2e6d0), juce::Colour (0xff6b7280),
                          juce::Colour (0xffe4572e)};
    menu.backgroundEditor.setLabelValue (menu.editedColours.background.toString());
    menu.textEditor.setLabelValue (menu.editedColours.text.toString());
    menu.dimmedEditor.setLabelValue (menu.editedColours.dimmed.toString());
    menu.accentEditor.setLabelValue (menu.editedColours.accent.toString());

    juce::Image image (juce::Image::ARGB, menu.getWidth(), menu.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (theme.background);
        // Paint once so the fields have their colours before a text editor copies them.
        menu.paintEntireComponent (g, true);

        if (editTextField)
            menu.textEditor.getLabel().showEditor();

        g.fillAll (theme.background);
        menu.paintEntireComponent (g, true);
    }

    menu.textEditor.getLabel().hideEditor (true);
    return image;
}

TEST (ThemePicture, CustomThemeMenuInDarkAndLightThemes)
{
    const auto themes = OV::ThemeManager::builtInThemes();
    const auto& dark = themes[0];
    const auto& light = themes[8];
    ASSERT_EQ (dark.name, "Default");
    ASSERT_EQ (light.name, "Golden");

    const auto darkImage = paintMenuInTheme (dark, false);
    const auto lightImage = paintMenuInTheme (light, true);

    juce::Image picture (juce::Image::ARGB, 600, 2 * 361, true);
    {
        juce::Graphics g (picture);
        g.drawImageAt (darkImage, 0, 0);
        g.drawImageAt (lightImage, 0, 361);
    }

    auto file = findBuildFolder().getChildFile ("pictures/themes.png");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (picture, stream));
    }

    // Swatch centres at 600 x 361: x = 204 + 174.357 + 8.143, rows from y = 114 by 37.
    const juce::uint32 swatches[] = {0xff102030, 0xfff2e6d0, 0xff6b7280, 0xffe4572e};
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ (darkImage.getPixelAt (386, 123 + 37 * row).getARGB(), swatches[row]) << row;
        EXPECT_EQ (lightImage.getPixelAt (386, 123 + 37 * row).getARGB(), swatches[row]) << row;
    }

    // Inside the panel but off the editors: the theme's background.
    EXPECT_EQ (darkImage.getPixelAt (300, 90).getARGB(), dark.background.getARGB());
    EXPECT_EQ (lightImage.getPixelAt (300, 90).getARGB(), light.background.getARGB());
}
} // namespace ThemePictureTest
