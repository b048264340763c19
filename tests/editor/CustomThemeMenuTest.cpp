/*
 * Tests the custom theme menu and its four ColourEditor rows for background, text, dimmed and
 * accent. The fixture builds the menu on a PreferencesManager in a throw-away preferences home. It
 * also gives the menu a callback that copies the four saved colours into the last entry of the
 * built-in theme list and counts its own calls. Typed text goes in through typeInto, which commits
 * the label's editor. Accepted hex colours are then shown, saved under custom_theme_ keys and
 * reported through the callback, while rejected ones restore the last valid text. Further tests
 * cover setLabelValue, the order of saving and calling back, the layout arithmetic of the menu and
 * its rows, and how painting pushes the display colours into the fields and the caret.
 */
#include <gtest/gtest.h>

#include "Themes/CustomThemeMenu.h"
#include "Themes/ThemeManager.h"
#include "ScopedPreferencesHome.h"

namespace CustomThemeMenuTest
{
using ColourEditor = OV::CustomThemeMenu::ColourEditor;

/** Types text into an editor's field the way a user does: open the field's text editor,
    replace its text and commit. */
void typeInto (ColourEditor& editor, const juce::String& text)
{
    auto& label = editor.getLabel();
    label.showEditor();
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText (text, false);
    // hideEditor(false) commits the typed text instead of discarding it, so the label goes through
    // its normal commit.
    label.hideEditor (false);
}

/** A menu set up as the settings panel sets it up, with its preferences in a throw-away home
    and a colours-changed callback that refreshes a theme list the way the editor does. */
class CustomThemeMenuTest : public ::testing::Test
{
protected:
    CustomThemeMenuTest()
    {
        // These replace the constructor's divisors, which would give the editors no room at all,
        // as the layout test shows.
        menu.columnWidthDivisor = 10.0f;
        menu.columnHeightDivisor = 6.0f;
        menu.rowDivisor = 2.0f;
        menu.setSize (600, 361);
    }

    void refreshCustomTheme()
    {
        ++coloursChangedCalls;
        auto* settings = preferences.getUserSettings();
        auto& custom = themes.back();
        // Each key falls back to a default string when it is absent, and these defaults match the
        // texts the editors open with.
        custom.background = juce::Colour::fromString (settings->getValue ("custom_theme_background", "ff000000"));
        custom.text = juce::Colour::fromString (settings->getValue ("custom_theme_text", "ffFFFFFF"));
        custom.dimmed = juce::Colour::fromString (settings->getValue ("custom_theme_dimmed", "ff474747"));
        custom.accent = juce::Colour::fromString (settings->getValue ("custom_theme_accent", "ff999999"));
    }

    // Any name other than the first three returns the accent editor.
    ColourEditor& editorNamed (const juce::String& name)
    {
        if (name == "Bg")
            return menu.backgroundEditor;
        if (name == "Text")
            return menu.textEditor;
        if (name == "Dimmed")
            return menu.dimmedEditor;
        return menu.accentEditor;
    }

    juce::Image paintMenu()
    {
        juce::Image image (juce::Image::ARGB, menu.getWidth(), menu.getHeight(), true);
        juce::Graphics g (image);
        menu.paintEntireComponent (g, true);
        return image;
    }

    ScopedPreferencesHome home;
    OV::PreferencesManager preferences;
    std::vector<OV::ThemeManager::Theme> themes = OV::ThemeManager::builtInThemes();
    int coloursChangedCalls = 0;
    // 40 and 65 become the height divisors for the corner size and the outline thickness: 361 / 40
    // and 361 / 65 at the fixture's size.
    OV::CustomThemeMenu menu{40.0f, 65.0f, 1.0f, 1.0f, preferences, [this] { refreshCustomTheme(); }, true};
};

TEST_F (CustomThemeMenuTest, OpensWithTheDefaultTexts)
{
    EXPECT_EQ (menu.backgroundEditor.getLabel().getText(), "#000000");
    EXPECT_EQ (menu.textEditor.getLabel().getText(), "#FFFFFF");
    EXPECT_EQ (menu.dimmedEditor.getLabel().getText(), "#474747");
    EXPECT_EQ (menu.accentEditor.getLabel().getText(), "#999999");
}

TEST_F (CustomThemeMenuTest, AcceptedInputBecomesAnOpaqueColourSavedAndReported)
{
    // "A1#B2C3" and "##0a0B0c#" are accepted because every '#' is dropped wherever it appears and
    // the case of the digits doesn't matter, which leaves six hex digits.
    const struct
    {
        const char* editor;
        const char* typed;
        const char* key;
        juce::uint32 argb;
        const char* shown;
    } cases[] = {
        {"Text", "#a1b2c3", "custom_theme_text", 0xffa1b2c3, "#A1B2C3"},
        {"Text", "a1b2c3", "custom_theme_text", 0xffa1b2c3, "#A1B2C3"},
        {"Text", "A1#B2C3", "custom_theme_text", 0xffa1b2c3, "#A1B2C3"},
        {"Accent", "#00ff00", "custom_theme_accent", 0xff00ff00, "#00FF00"},
        {"Bg", "##0a0B0c#", "custom_theme_background", 0xff0a0b0c, "#0A0B0C"},
        {"Dimmed", "#000000", "custom_theme_dimmed", 0xff000000, "#000000"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.editor) + " <- " + c.typed);
        auto& editor = editorNamed (c.editor);
        // Starting each case from another colour makes every typed value a change.
        editor.setLabelValue ("ff123456");
        const auto callsBefore = coloursChangedCalls;

        typeInto (editor, c.typed);

        EXPECT_EQ (editor.getLabel().getText(), c.shown);
        EXPECT_EQ (editor.getLastValidText(), c.shown);
        EXPECT_EQ (coloursChangedCalls, callsBefore + 1);
        // The saved value is the opaque ARGB in lowercase hex, for example "ffa1b2c3" in the first
        // case.
        EXPECT_EQ (preferences.getUserSettings()->getValue (c.key), juce::String::toHexString ((int) c.argb));
    }

    EXPECT_EQ (menu.textEditor.getLabel().getText(), "#A1B2C3");
    // editedColours follows accepted input.
    EXPECT_EQ (menu.editedColours.text.getARGB(), 0xffa1b2c3u);
    EXPECT_EQ (themes.back().accent.getARGB(), 0xff00ff00u);
    EXPECT_EQ (themes.back().background.getARGB(), 0xff0a0b0cu);
    // Built-in themes are never touched by a custom edit.
    EXPECT_EQ (themes.front().accent, OV::ThemeManager::builtInThemes().front().accent);
}

TEST_F (CustomThemeMenuTest, RejectedInputRestoresTheLastValidTextAndWritesNothing)
{
    // Refused entries include five, seven or eight digits, a non-hex character, nothing at all, a
    // lone '#', and any space, whether leading or inside. An alpha byte can't be typed.
    const char* rejected[] = {"a1b2c", "a1b2cg", "12345g", "", "#", "a1b2c3d", "ffa1b2c3", " a1b2c3", "a1 b2c3"};

    menu.textEditor.setLabelValue ("ff1f1f1f");

    for (const auto* typed : rejected)
    {
        SCOPED_TRACE (typed);
        typeInto (menu.textEditor, typed);

        EXPECT_EQ (menu.textEditor.getLabel().getText(), "#1F1F1F");
        // editedColours.text keeps its 0xffffffff, since setLabelValue changes only the shown
        // text.
        EXPECT_EQ (menu.editedColours.text.getARGB(), 0xffffffffu);
    }

    EXPECT_EQ (coloursChangedCalls, 0);
    // Nothing was written, so the settings stay empty and no file is created.
    EXPECT_EQ (preferences.getUserSettings()->getAllProperties().size(), 0);
    EXPECT_FALSE (home.getPreferencesFile().exists());

    // The last valid text is also the last accepted one.
    typeInto (menu.textEditor, "00ff00");
    typeInto (menu.textEditor, "12345g");
    // Refusing "12345g" brings back "#00FF00", not the "#1F1F1F" that was set earlier.
    EXPECT_EQ (menu.textEditor.getLabel().getText(), "#00FF00");
}

TEST_F (CustomThemeMenuTest, SetLabelValueShowsRgbInUpperCaseWithoutEditing)
{
    const struct
    {
        const char* argb;
        const char* shown;
    } cases[] = {{"ff1f1f1f", "#1F1F1F"}, {"ffabcdef", "#ABCDEF"}, {"80a1b2c3", "#A1B2C3"}};

    for (const auto& c : cases)
    {
        menu.dimmedEditor.setLabelValue (c.argb);
        EXPECT_EQ (menu.dimmedEditor.getLabel().getText(), c.shown);
        EXPECT_EQ (menu.dimmedEditor.getLastValidText(), c.shown);
    }

    // Showing a value neither changes editedColours, whose dimmed stays at its 0xff474747 default,
    // nor calls back.
    EXPECT_EQ (menu.editedColours.dimmed.getARGB(), 0xff474747u);
    EXPECT_EQ (coloursChangedCalls, 0);
}

TEST_F (CustomThemeMenuTest, SaveWritesLowercaseArgbInKeyOrderThenCallsBack)
{
    // The four colours are listed in background, text, dimmed, accent order, matching the keys
    // expected below.
    menu.editedColours = {juce::Colour (0xffABCDEF), juce::Colour (0xff0a0b0c), juce::Colour (0x0f00ff00),
                          juce::Colour (0x00000000)};

    juce::StringArray keysOnDiskAtCallback;
    juce::StringArray valuesOnDiskAtCallback;
    OV::CustomThemeMenu recordingMenu{40.0f,
                                      65.0f,
                                      1.0f,
                                      1.0f,
                                      preferences,
                                      [&]
                                      {
                                          // The callback reads the file from disk, so it only sees
                                          // these values if saving has written the file before
                                          // calling back.
                                          if (auto xml = juce::parseXML (home.getPreferencesFile()))
                                              for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                                              {
                                                  keysOnDiskAtCallback.add (value->getStringAttribute ("name"));
                                                  valuesOnDiskAtCallback.add (value->getStringAttribute ("val"));
                                              }
                                      },
                                      true};
    recordingMenu.editedColours = menu.editedColours;

    recordingMenu.saveCustomColours();

    EXPECT_EQ (keysOnDiskAtCallback, juce::StringArray ({"custom_theme_background", "custom_theme_text",
                                                         "custom_theme_dimmed", "custom_theme_accent"}));
    // Values are written as lowercase hex of the full ARGB with no leading zeros, alpha kept:
    // 0x0f00ff00 is written "f00ff00" and transparent black "0".
    EXPECT_EQ (valuesOnDiskAtCallback, juce::StringArray ({"ffabcdef", "ff0a0b0c", "f00ff00", "0"}));
}

TEST_F (CustomThemeMenuTest, EditorsAreLaidOutInTheColumnOfThePanel)
{
    // With four rows, the editors share one column centred in the menu: at 600 wide, 204 + 192 / 2
    // = 300. With fourRows false they sit two by two, each half the column width, 96, at x 204 and
    // x 300.
    const struct
    {
        int w, h;
        float columnWidthDivisor, columnHeightDivisor, rowDivisor;
        bool fourRows;
        std::array<juce::Rectangle<int>, 4> editors;
    } cases[] = {
        {600,
         361,
         10.0f,
         6.0f,
         2.0f,
         true,
         {{{204, 114, 192, 19}, {204, 151, 192, 19}, {204, 188, 192, 19}, {204, 225, 192, 19}}}},
        {1000,
         602,
         10.0f,
         6.0f,
         2.0f,
         true,
         {{{342, 190, 316, 32}, {342, 253, 316, 32}, {342, 316, 316, 32}, {342, 379, 316, 32}}}},
        // The constructor's divisors leave no room until the owner sets its own.
        {600, 361, 1.0f, 1.0f, 1.0f, true, {{{419, 293, 0, 0}, {419, 293, 0, 0}, {419, 293, 0, 0}, {419, 293, 0, 0}}}},
        {600,
         361,
         10.0f,
         6.0f,
         2.0f,
         false,
         {{{204, 123, 96, 38}, {300, 123, 96, 38}, {204, 198, 96, 38}, {300, 198, 96, 38}}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        menu.columnWidthDivisor = c.columnWidthDivisor;
        menu.columnHeightDivisor = c.columnHeightDivisor;
        menu.rowDivisor = c.rowDivisor;
        menu.fourRows = c.fourRows;
        menu.setSize (c.w, c.h);
        // setSize calls resized only when the size changes, and the first case keeps the fixture's
        // 600 × 361, so resized is called directly here.
        menu.resized();

        EXPECT_EQ (menu.backgroundEditor.getBounds(), c.editors[0]);
        EXPECT_EQ (menu.textEditor.getBounds(), c.editors[1]);
        EXPECT_EQ (menu.dimmedEditor.getBounds(), c.editors[2]);
        EXPECT_EQ (menu.accentEditor.getBounds(), c.editors[3]);
        // Corner size and outline thickness follow the height through the constructor's 40 and 65,
        // for example 361 / 40 = 9.025.
        EXPECT_FLOAT_EQ (menu.cornerSize, (float) c.h / 40.0f);
        EXPECT_FLOAT_EQ (menu.outlineThickness, (float) c.h / 65.0f);
    }
}

TEST_F (CustomThemeMenuTest, ColourEditorSplitsNameFieldAndSwatch)
{
    // Each row is split using R = w − h − h / 2, so at 192 × 19, R = 163.5. The name takes 77.857
    // of that width and the field runs from 78 to 164 after rounding. The swatch is the h-wide
    // square at the right, from 173 to 192, inset on every side by half the h / 7 outline, 1.357.
    // At 30 × 40, R is negative, so the name and field collapse to zero width and the inset swatch
    // spans the whole width.
    const struct
    {
        int w, h;
        juce::Rectangle<float> name;
        juce::Rectangle<int> label;
        juce::Rectangle<float> swatch;
    } cases[] = {
        // The editor's size in the menu at 600 x 361: gap = s / 2 = 9.5, R = 163.5.
        {192, 19, {0.0f, 0.0f, 77.857f, 19.0f}, {78, 0, 86, 19}, {174.357f, 1.357f, 16.286f, 16.286f}},
        {300, 40, {0.0f, 0.0f, 114.286f, 40.0f}, {114, 0, 126, 40}, {262.857f, 2.857f, 34.286f, 34.286f}},
        // Narrower than high: no room for name or field, and no gap.
        {30, 40, {0.0f, 0.0f, 0.0f, 40.0f}, {0, 0, 0, 40}, {2.857f, 2.857f, 24.286f, 34.286f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        auto& editor = menu.accentEditor;
        editor.setSize (c.w, c.h);

        const auto expectNear = [] (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
        {
            EXPECT_NEAR (actual.getX(), expected.getX(), 0.001f);
            EXPECT_NEAR (actual.getY(), expected.getY(), 0.001f);
            EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.001f);
            EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.001f);
        };
        expectNear (editor.getNameArea(), c.name);
        expectNear (editor.getSwatchArea(), c.swatch);
        EXPECT_EQ (editor.getLabel().getBounds(), c.label);
        EXPECT_FLOAT_EQ (editor.getOutlineThickness(), (float) c.h / 7.0f);
        EXPECT_FLOAT_EQ (editor.getLabel().getFont().getHeight(), (float) c.h / 1.2f);
    }
}

TEST_F (CustomThemeMenuTest, FieldEditsOnOneClickKeepsChangesOnFocusLossAndHasNoBorder)
{
    auto& label = menu.backgroundEditor.getLabel();
    EXPECT_TRUE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());
    EXPECT_FALSE (label.doesLossOfFocusDiscardChanges());
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
}

TEST_F (CustomThemeMenuTest, PaintPushesTheThemeIntoFieldsAndCaret)
{
    // The second colour is the one the fields take for text and caret, and the fourth is the one
    // they take for the highlight.
    menu.displayColours = {juce::Colour (0xffffffff), juce::Colour (0xffbb9457), juce::Colour (0xffe9e3d7),
                           juce::Colour (0xff000f08)};
    // Painting is what pushes the display colours into the editors.
    paintMenu();

    for (auto* editor : {&menu.backgroundEditor, &menu.textEditor, &menu.dimmedEditor, &menu.accentEditor})
    {
        auto& label = editor->getLabel();
        EXPECT_EQ (editor->getCaretColour().getARGB(), 0xffbb9457u);
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xffbb9457u);
        EXPECT_EQ (label.findColour (juce::Label::textWhenEditingColourId).getARGB(), 0xffbb9457u);
        // The outline shown while editing is fully transparent.
        EXPECT_EQ (label.findColour (juce::Label::outlineWhenEditingColourId).getAlpha(), 0);
        EXPECT_EQ (label.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff000f08u);
    }

    // The open field's text editor draws its caret in that colour.
    auto& label = menu.textEditor.getLabel();
    label.showEditor();
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    // The caret is made through the text editor's own look, as the editor itself would make it, so
    // its colour shows what the label's look hands on.
    std::unique_ptr<juce::CaretComponent> caret (textEditor->getLookAndFeel().createCaretComponent (textEditor));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xffbb9457u);
    EXPECT_EQ (textEditor->findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff000f08u);
    // hideEditor(true) discards the open editor's contents.
    label.hideEditor (true);
}

TEST (CustomThemeMenuTextEditorLookAndFeel, CaretTakesTheHeldColour)
{
    OV::CustomThemeMenu::ColourEditor::TextEditorLookAndFeel look;
    juce::TextEditor owner;

    std::unique_ptr<juce::CaretComponent> initial (look.createCaretComponent (&owner));
    // Until caretColour is set, the caret is opaque black.
    EXPECT_EQ (initial->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xff000000u);

    look.caretColour = juce::Colour (0xff5eafb6);
    // The caret colour is read when each caret is created, so a change applies only to carets made
    // afterwards.
    std::unique_ptr<juce::CaretComponent> changed (look.createCaretComponent (&owner));
    EXPECT_EQ (changed->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xff5eafb6u);
}
} // namespace CustomThemeMenuTest
