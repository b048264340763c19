/*
 * Provides the built-in colour themes, each a name with background, text, dimmed and accent
 * colours. builtInThemes builds a new vector on every call, so a caller can change its copy, such
 * as the Custom entry, without affecting the table.
 */
#include "ThemeManager.h"

namespace OV
{
// Custom's colours match CustomThemeMenu's edited defaults. The order is what the stored theme
// index refers to.
std::vector<ThemeManager::Theme> ThemeManager::builtInThemes()
{
    using C = juce::Colour;

    // clang-format off
    return {
        //  name        background        text              dimmed            accent
        { "Default", C (0xff1f1f1f), C (0xffebebeb), C (0xff5d5d5d), C (0xff5eafb6) },
        { "Modest",  C (0xffd5d0cd), C (0xff5f5c59), C (0xffb4b0ad), C (0xffce6a85) },
        { "Fuchsia", C (0xfff8f8f8), C (0xff521945), C (0xffdddddd), C (0xff912f56) },
        { "Mauve",   C (0xffe2cfea), C (0xff090446), C (0xffc8b7d0), C (0xfffe5f55) },
        { "Storm",   C (0xff0d1f2d), C (0xff546a7b), C (0xff1f3342), C (0xff9ea3b0) },
        { "Sienna",  C (0xff562c2c), C (0xfff5dfbb), C (0xff3e1f1f), C (0xfff2542d) },
        { "Inferno", C (0xff00171f), C (0xffffa400), C (0xff423a2c), C (0xffef476f) },
        { "Peacock", C (0xff59c9a5), C (0xff23395b), C (0xff50b394), C (0xffd81e5b) },
        { "Golden",  C (0xffffffff), C (0xffbb9457), C (0xffe9e3d7), C (0xff000f08) },
        { "Ancient", C (0xff2a2b2a), C (0xff706c61), C (0xff3b3b38), C (0xffbdc696) },
        { "Custom",  C (0xff000000), C (0xffffffff), C (0xff474747), C (0xff999999) },
    };
    // clang-format on
}
} // namespace OV
