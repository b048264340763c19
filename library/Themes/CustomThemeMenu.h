#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "../Components/OverlayPanel.h"
#include "../Preferences/PreferencesManager.h"

#include <array>
#include <functional>

namespace OV
{
/** Overlay that edits the four colours of the "Custom" theme, one hex field per role.

    Every accepted edit is written to the preferences at once and reported through the
    colours-changed callback; there is no cancel. The owner pushes the current theme's
    colours into displayColours, fillColour and outlineColour before each paint.
*/
class CustomThemeMenu : public OverlayPanel
{
public:
    struct ColourSet
    {
        juce::Colour background;
        juce::Colour text;
        juce::Colour dimmed;
        juce::Colour accent;
    };

    /** One colour role: its name, a click-to-edit hex field and a swatch. */
    class ColourEditor : public juce::Component
    {
    public:
        /** Gives the label's text editor a caret in a colour of the theme. */
        class TextEditorLookAndFeel : public juce::LookAndFeel_V4
        {
        public:
            juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

            juce::Colour caretColour{0xff000000};
        };

        /** displayColours, font and editedColour must outlive the editor; onChange runs after
            every accepted edit. */
        ColourEditor (const juce::String& nameToShow, const juce::String& defaultText,
                      const ColourSet& displayColoursToUse, juce::Font& sharedFont, juce::Colour& colourToEdit,
                      std::function<void()> onAcceptedEdit);
        ~ColourEditor() override;

        /** Shows a colour given as eight-digit ARGB hex ("ff1f1f1f" shows "#1F1F1F") without
            touching the edited colour or calling back. */
        void setLabelValue (const juce::String& argbHex);

        void setCaretColour (juce::Colour colour) noexcept { textEditorLook.caretColour = colour; }
        juce::Colour getCaretColour() const noexcept { return textEditorLook.caretColour; }

        juce::Label& getLabel() noexcept { return label; }
        const juce::String& getLastValidText() const noexcept { return lastValidText; }
        juce::Rectangle<float> getNameArea() const noexcept { return nameArea; }
        juce::Rectangle<float> getSwatchArea() const noexcept { return swatchArea; }
        float getOutlineThickness() const noexcept { return outlineThickness; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void labelTextChanged();

        juce::String name;
        juce::Label label;
        const ColourSet& displayColours;
        juce::Font& font;
        juce::String lastValidText;
        juce::Colour& editedColour;
        std::function<void()> onChange;
        float textHeightDivisor = 1.2f;
        float outlineThickness = 0.0f;
        juce::Rectangle<float> area, nameArea, swatchArea;
        juce::Rectangle<int> labelArea;
        TextEditorLookAndFeel textEditorLook;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourEditor)
    };

    inline static const juce::String default_bg_string{"#000000"};
    inline static const juce::String default_text_string{"#FFFFFF"};
    inline static const juce::String default_dimmed_string{"#474747"};
    inline static const juce::String default_accent_string{"#999999"};

    /** The panel's corner and outline are the height divided by the first two divisors; the
        column divisors set the margins of the editors' column inside the panel. With
        useFourRows false the editors sit two by two in two rows. */
    CustomThemeMenu (float cornerDivisorToUse, float outlineDivisorToUse, float columnWidthDivisorToUse,
                     float columnHeightDivisorToUse, PreferencesManager& preferencesToUse,
                     std::function<void()> onColoursChanged, bool useFourRows);

    /** Writes the edited colours under the custom_theme_* keys, saving after each, then
        calls the colours-changed callback. */
    void saveCustomColours();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    PreferencesManager& preferences;
    std::function<void()> coloursChanged;

public:
    float cornerDivisor;
    float outlineDivisor;
    float columnWidthDivisor;
    float columnHeightDivisor;
    /** Each row's height divided by this is left empty, half above and half below the editor. */
    float rowDivisor = 1.0f;
    bool fourRows;

    /** The current theme's colours, used to draw the menu. */
    ColourSet displayColours{juce::Colour (0xff1f1f1f), juce::Colour (0xffebebeb), juce::Colour (0xff5d5d5d),
                             juce::Colour (0xff5eafb6)};
    /** The custom theme's colours; the editors write into these. */
    ColourSet editedColours{juce::Colour (0xff000000), juce::Colour (0xffffffff), juce::Colour (0xff474747),
                            juce::Colour (0xff999999)};
    juce::Font font;

    ColourEditor backgroundEditor;
    ColourEditor textEditor;
    ColourEditor dimmedEditor;
    ColourEditor accentEditor;

    /** The editors' bounds, in the order above, as the last resized() laid them out. */
    std::array<juce::Rectangle<int>, 4> editorBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomThemeMenu)
};
} // namespace OV
