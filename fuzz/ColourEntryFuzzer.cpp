/*
 * Fuzzes the hex entry of a custom-theme colour editor. Each input is typed into the editor's
 * label with a synchronous notification, and then the text shown, the edited colour and the count
 * of accepted changes are checked against one another. One ColourField persists across inputs and
 * is set back to #474747 before each one.
 */
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzTarget.h"
#include "FuzzText.h"

#include "include_OV_Components.h"

namespace
{
// The editor holds the members declared above it, and its callback captures this, so those members
// must come first and the field must stay where it is built.
struct ColourField
{
    OV::CustomThemeMenu::ColourSet display{juce::Colour (0xff1f1f1f), juce::Colour (0xffebebeb),
                                           juce::Colour (0xff5d5d5d), juce::Colour (0xff5eafb6)};
    juce::Font font{12.0f};
    juce::Colour edited{0xff474747};
    int accepted = 0;
    // Counting calls lets the target tell one accepted edit from none or several.
    OV::CustomThemeMenu::ColourEditor editor{"Dimmed", "#474747", display, font, edited, [this] { ++accepted; }};
};

bool isHexColourText (const juce::String& text)
{
    // Seven characters are "#" plus six digits; only uppercase digits pass, so a shown lowercase
    // digit breaks the property.
    return text.length() == 7 && text.startsWithChar ('#') && text.substring (1).containsOnly ("0123456789ABCDEF");
}
} // namespace

// A custom theme colour field accepts exactly six hexadecimal digits (any "#" and any
// case) as an opaque colour; anything else brings back the last valid text.
DOVREL_FUZZ_TARGET (fuzzColourEntry)
{
    FuzzEnvironment::get();
    static ColourField field;

    // The label, the colour and the count are all reset, so each input starts from the same state
    // whatever the one before it did.
    field.editor.setLabelValue ("ff474747");
    field.edited = juce::Colour (0xff474747);
    field.accepted = 0;

    const auto typed = FuzzText::fromBytes (data, size);
    const auto what = "the entry \"" + typed + "\"";

    field.editor.getLabel().setText (typed, juce::sendNotificationSync);

    const auto shown = field.editor.getLabel().getText();
    FuzzCheck::require (isHexColourText (shown), what + " left the field showing \"" + shown + "\"");
    FuzzCheck::require (field.edited.getAlpha() == 0xff, what + " made the colour transparent");
    FuzzCheck::require (shown == field.editor.getLastValidText(), what + " shows other than the last valid text");

    if (field.accepted > 0)
    {
        FuzzCheck::require (field.accepted == 1, what + " reported more than one change");
        // An accepted entry shows with every "#" removed, uppercased and with one "#" in front:
        // "#a1b2c3" shows as "#A1B2C3".
        FuzzCheck::require (shown == "#" + typed.removeCharacters ("#").toUpperCase(),
                            what + " shows \"" + shown + "\"");
        // The "ff" prefix makes the expected colour opaque, so "#A1B2C3" must give the colour
        // 0xffA1B2C3.
        FuzzCheck::require (field.edited == juce::Colour::fromString ("ff" + shown.substring (1)),
                            what + " set a colour other than the one shown");
    }
    else
    {
        FuzzCheck::require (shown == "#474747" && field.edited == juce::Colour (0xff474747),
                            what + " was refused but changed the field");
    }

    return 0;
}
