/*
 * Pins ThemeManager's built-in themes, checking that the list has exactly the expected length and
 * that each entry has the expected name and four colours in order, compared as packed 0xAARRGGBB
 * values.
 */
#include <gtest/gtest.h>

#include "Themes/ThemeManager.h"

// The stored "theme" preference is the list position + 1, so both the order and the colours
// are part of every user's saved settings.
TEST (ThemeManager, BuiltInThemesInListOrder)
{
    const struct
    {
        const char* name;
        juce::uint32 background, text, dimmed, accent;
    } expected[] = {
        {"Default", 0xff1f1f1f, 0xffebebeb, 0xff5d5d5d, 0xff5eafb6},
        {"Modest", 0xffd5d0cd, 0xff5f5c59, 0xffb4b0ad, 0xffce6a85},
        {"Fuchsia", 0xfff8f8f8, 0xff521945, 0xffdddddd, 0xff912f56},
        {"Mauve", 0xffe2cfea, 0xff090446, 0xffc8b7d0, 0xfffe5f55},
        {"Storm", 0xff0d1f2d, 0xff546a7b, 0xff1f3342, 0xff9ea3b0},
        {"Sienna", 0xff562c2c, 0xfff5dfbb, 0xff3e1f1f, 0xfff2542d},
        {"Inferno", 0xff00171f, 0xffffa400, 0xff423a2c, 0xffef476f},
        {"Peacock", 0xff59c9a5, 0xff23395b, 0xff50b394, 0xffd81e5b},
        {"Golden", 0xffffffff, 0xffbb9457, 0xffe9e3d7, 0xff000f08},
        {"Ancient", 0xff2a2b2a, 0xff706c61, 0xff3b3b38, 0xffbdc696},
        {"Custom", 0xff000000, 0xffffffff, 0xff474747, 0xff999999},
    };

    const auto themes = OV::ThemeManager::builtInThemes();
    // ASSERT stops the test before the loop could index `expected` past its end if the list has
    // grown.
    ASSERT_EQ (themes.size(), std::size (expected));

    for (size_t i = 0; i < themes.size(); ++i)
    {
        // Tags each failure with the index of the theme that failed.
        SCOPED_TRACE (i);
        EXPECT_EQ (themes[i].name, expected[i].name);
        // getARGB packs alpha into the top byte, so every 0xff prefix means fully opaque.
        EXPECT_EQ (themes[i].background.getARGB(), expected[i].background);
        EXPECT_EQ (themes[i].text.getARGB(), expected[i].text);
        EXPECT_EQ (themes[i].dimmed.getARGB(), expected[i].dimmed);
        EXPECT_EQ (themes[i].accent.getARGB(), expected[i].accent);
    }
}
