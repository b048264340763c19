/*
 * Checks that ThemeLook gives each colour ID the colour of its theme role and starts on the first
 * built-in theme. It also checks that widgets under a ThemedParent find the parent's theme, even
 * beneath a look of their own and several levels down, and that knobs and painted pixels follow
 * theme switches. The EditorThemes tests check that the named list clamps out-of-range choices,
 * announces each change and edits only its last entry. One table pairs each colour ID with a
 * pointer to the Theme member it must equal, so the same loop can check any theme.
 */
#include "editor/EditorThemes.h"
#include "TestPictures.h"
#include "editor/ThreeOptionToggle.h"
#include "editor/looks/ThemeLook.h"

#include <gtest/gtest.h>

#include "ThemedParent.h"

#include <vector>

using namespace Dovrel;

namespace ThemeLookTest
{
/** A theme whose every colour differs from every built-in one's, so that no ID can pass
    by matching a colour it was never given. */
OV::ThemeManager::Theme oddTheme()
{
    // The Theme aggregate is brace-initialised with a name and four colours. The four colours also
    // differ from each other, so a role that reads the wrong member fails too.
    return {"Odd", juce::Colour (0xff010203), juce::Colour (0xfff0e0d0), juce::Colour (0xff404142),
            juce::Colour (0xff12ab34)};
}

// Pairs a colour ID with the Theme member it must resolve to, so one loop can check every ID
// against any theme.
struct RoleCase
{
    const char* name;
    int colourId;
    // This is a pointer to a data member. `theme.*(c.role)` reads that role's colour from
    // whichever theme is under test.
    juce::Colour OV::ThemeManager::Theme::*role;
};

// The first four entries are ThemeLook's own IDs. The rest are widget IDs, several of which share
// a role, for example text for the label, knob spare and knob body.
const RoleCase roleCases[] = {
    {"background", ThemeLook::backgroundColourId, &OV::ThemeManager::Theme::background},
    {"text", ThemeLook::textColourId, &OV::ThemeManager::Theme::text},
    {"dimmed", ThemeLook::dimmedColourId, &OV::ThemeManager::Theme::dimmed},
    {"accent", ThemeLook::accentColourId, &OV::ThemeManager::Theme::accent},
    // The IDs of JUCE's and the OV library's widgets that draw in the theme.
    {"label text", juce::Label::textColourId, &OV::ThemeManager::Theme::text},
    {"knob spare", OV::ArcSlider::spareColourId, &OV::ThemeManager::Theme::text},
    {"knob value", OV::ArcSlider::valueColourId, &OV::ThemeManager::Theme::accent},
    {"knob body", OV::ArcSlider::bodyColourId, &OV::ThemeManager::Theme::text},
    {"knob inactive value", OV::ArcSlider::inactiveValueColourId, &OV::ThemeManager::Theme::dimmed},
};

TEST (ThemeLook, SettingAThemeSetsEveryColourIdToItsRole)
{
    ThemeLook look;
    auto themes = OV::ThemeManager::builtInThemes();
    themes.push_back (oddTheme());

    for (const auto& theme : themes)
        for (const auto& c : roleCases)
        {
            SCOPED_TRACE (theme.name + " " + c.name);
            // setTheme is called again for every case, so the checks also cover setting a theme
            // that is already set.
            look.setTheme (theme);
            // isColourSpecified shows that the look itself holds the ID, rather than findColour
            // falling back to a default.
            EXPECT_TRUE (look.isColourSpecified (c.colourId));
            EXPECT_EQ (look.findColour (c.colourId), theme.*(c.role));
        }
}

TEST (ThemeLook, StartsWithTheFirstBuiltInTheme)
{
    ThemeLook look;
    const auto first = OV::ThemeManager::builtInThemes().front();
    for (const auto& c : roleCases)
        EXPECT_EQ (look.findColour (c.colourId), first.*(c.role)) << c.name;
}

TEST (ThemeLook, ChildrenDeepDownFindTheParentsThemeEvenUnderLooksOfTheirOwn)
{
    ThemedParent parent;
    parent.setTheme (oddTheme());

    juce::Component middle, leaf;
    // The button draws with this look, so colourFor has to climb past it to the ThemedParent's
    // ThemeLook to find the odd colours.
    ThreeOptionToggle ownLook; // a look that sets none of the theme's IDs
    juce::ToggleButton button;
    button.setLookAndFeel (&ownLook);
    parent.adopt (middle);
    middle.addAndMakeVisible (leaf);
    leaf.addAndMakeVisible (button);

    for (auto* component : std::vector<juce::Component*>{&middle, &leaf, &button})
        for (const auto& c : roleCases)
        {
            // Only ThemeLook's own four IDs fit its ColourIds enum. This range test assumes they
            // lie from background to accent, and it skips the widget IDs.
            if (c.colourId >= ThemeLook::backgroundColourId && c.colourId <= ThemeLook::accentColourId)
                EXPECT_EQ (ThemeLook::colourFor (*component, (ThemeLook::ColourIds) c.colourId), oddTheme().*(c.role))
                    << c.name;
        }

    // A plain label takes the text colour from the look, without being told.
    juce::Label label;
    leaf.addAndMakeVisible (label);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), oddTheme().text);

    // Taken out of the look, a widget falls back to the first built-in theme.
    leaf.removeChildComponent (&button);
    // Once removed from the tree, the button has no themed ancestor left to ask.
    EXPECT_EQ (ThemeLook::colourFor (button, ThemeLook::accentColourId),
               OV::ThemeManager::builtInThemes().front().accent);
    // Detaches the local look from the button before the test's locals are destroyed.
    button.setLookAndFeel (nullptr);
}

TEST (ThemeLook, SwitchingTheThemeChangesWhatAWidgetDraws)
{
    ThemedParent parent;
    ThreeOptionToggle look;
    juce::ToggleButton button;
    button.setComponentID ("2x");
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 80, 40);
    parent.adopt (button);

    // Inside the middle segment: the field is the accent when on.
    button.setToggleState (true, juce::dontSendNotification);
    // The order Golden, odd, then Default makes every switch change the accent, so a stale paint
    // cannot pass.
    for (const auto& theme : {OV::ThemeManager::builtInThemes()[8], oddTheme(), OV::ThemeManager::builtInThemes()[0]})
    {
        parent.setTheme (theme);
        // paintToImage renders after each setTheme, so the sampled pixel shows the current theme's
        // accent.
        EXPECT_EQ (paintToImage (button).getPixelAt (6, 20), theme.accent) << theme.name;
    }

    // The knob's look copies the colours when told that the look changed.
    OV::ArcSlider knob;
    // adopt already sends one look-and-feel change; the setTheme below sends another, and the
    // knob's copied colours must follow it.
    parent.adopt (knob);
    parent.setTheme (oddTheme());
    EXPECT_EQ (knob.look.valueColour, oddTheme().accent);
    EXPECT_EQ (knob.look.bodyColour, oddTheme().text);
    EXPECT_EQ (knob.look.inactiveValueColour, oddTheme().dimmed);
    EXPECT_EQ (knob.look.spareColour, oddTheme().text);

    button.setLookAndFeel (nullptr);
}

TEST (ThemeLook, AKnobUnderNoThemeKeepsTheColoursItsOwnerGave)
{
    OV::ArcSlider knob;
    knob.look.valueColour = juce::Colours::red;
    // With no ThemeLook above it, the change notice must leave the owner's colour alone rather
    // than resetting it.
    knob.sendLookAndFeelChange();
    EXPECT_EQ (knob.look.valueColour, juce::Colours::red);
}

TEST (EditorThemes, HoldsTheElevenThemesWithTheFirstCurrent)
{
    EditorThemes themes;
    const char* const names[] = {"Default", "Modest",  "Fuchsia", "Mauve",   "Storm", "Sienna",
                                 "Inferno", "Peacock", "Golden",  "Ancient", "Custom"};

    ASSERT_EQ (themes.getThemes().size(), std::size (names));
    for (size_t i = 0; i < std::size (names); ++i)
        EXPECT_EQ (themes.getThemes()[i].name, names[i]);

    EXPECT_EQ (themes.getCurrentIndex(), 0);
    // These are the Default theme's background and accent, as pinned in ThemeManagerTest.
    EXPECT_EQ (themes.current().background, juce::Colour (0xff1f1f1f));
    EXPECT_EQ (themes.current().accent, juce::Colour (0xff5eafb6));
}

TEST (EditorThemes, ChoicesAndCustomEditsAreAnnouncedAndOnlyTheCustomThemeIsEdited)
{
    EditorThemes themes;
    int changes = 0;
    // Counts every onChange call, so the test can show that each select and each custom edit
    // announces itself once.
    themes.onChange = [&] { ++changes; };

    struct Case
    {
        int chosen, current;
    };
    // Out-of-range choices (never made by the panel) keep to the list's ends.
    for (const auto& c : {Case{5, 5}, Case{10, 10}, Case{-3, 0}, Case{42, 10}})
    {
        // With eleven entries, choices clamp to 0…10: -3 becomes 0 and 42 becomes 10, while 5 and
        // 10 stay as they are.
        themes.select (c.chosen);
        EXPECT_EQ (themes.getCurrentIndex(), c.current) << c.chosen;
        EXPECT_EQ (themes.current().name, themes.getThemes()[(size_t) c.current].name);
    }
    // All four selects are announced, the clamped ones included.
    EXPECT_EQ (changes, 4);

    const auto builtIn = OV::ThemeManager::builtInThemes();
    const auto odd = oddTheme();
    themes.setCustomColours (odd.background, odd.text, odd.dimmed, odd.accent);
    EXPECT_EQ (changes, 5);

    const auto& custom = themes.getThemes().back();
    EXPECT_EQ (custom.name, "Custom");
    EXPECT_EQ (custom.background, odd.background);
    EXPECT_EQ (custom.text, odd.text);
    EXPECT_EQ (custom.dimmed, odd.dimmed);
    EXPECT_EQ (custom.accent, odd.accent);
    // `i + 1 < size` stops before the last entry (Custom), so only the built-in entries before it
    // are compared.
    for (size_t i = 0; i + 1 < builtIn.size(); ++i)
        EXPECT_EQ (themes.getThemes()[i].accent, builtIn[i].accent) << i;
}
} // namespace ThemeLookTest
