/*
 * Builds the overlay that edits the custom theme's four colours. Each ColourEditor draws a role
 * name, a click-to-edit hex label and a round swatch. An accepted edit writes straight into one of
 * the menu's editedColours fields through a reference, then calls saveCustomColours, which stores
 * all four and notifies the owner. The editors borrow the menu's font and displayColours by
 * reference, so both are declared before the editors and must outlive them.
 */
#include "CustomThemeMenu.h"
#include "../Resources/FontDaysOne.h"

namespace OV
{
//==============================================================================
juce::CaretComponent*
CustomThemeMenu::ColourEditor::TextEditorLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The colour is read when the caret is made, which happens each time the label opens its
    // editor, so a new caret colour shows from the next edit on.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, caretColour);
    return caret;
}

//==============================================================================
CustomThemeMenu::ColourEditor::ColourEditor (const juce::String& nameToShow, const juce::String& defaultText,
                                             const ColourSet& displayColoursToUse, juce::Font& sharedFont,
                                             juce::Colour& colourToEdit, std::function<void()> onAcceptedEdit)
    : name (nameToShow),
      displayColours (displayColoursToUse),
      font (sharedFont),
      lastValidText (defaultText),
      editedColour (colourToEdit),
      onChange (std::move (onAcceptedEdit))
{
    label.setText (defaultText, juce::dontSendNotification);
    label.setEditable (true, false, false);
    label.setBorderSize ({0, 0, 0, 0});
    label.onEditorShow = [this]
    {
        if (auto* editor = label.getCurrentTextEditor())
        {
            editor->setLookAndFeel (&textEditorLook);
            // Keep the text where the label drew it, so that it does not jump on a click.
            editor->setBorder ({});
            editor->setIndents (0, 0);
            editor->setJustification (juce::Justification::centredLeft);
        }
    };
    label.onTextChange = [this] { labelTextChanged(); };
    addAndMakeVisible (label);
}

CustomThemeMenu::ColourEditor::~ColourEditor()
{
    // An open text editor uses textEditorLook, which goes before the label does.
    label.hideEditor (true);
}

void CustomThemeMenu::ColourEditor::setLabelValue (const juce::String& argbHex)
{
    // Drops the first two characters as alpha: "ff1f1f1f" becomes "1f1f1f" and then "#1F1F1F". The
    // edited colour is left as it was.
    lastValidText = "#" + argbHex.substring (2).toUpperCase();
    label.setText (lastValidText, juce::dontSendNotification);
}

void CustomThemeMenu::ColourEditor::labelTextChanged()
{
    // Every '#' is removed and the rest is upper-cased, so "#a1b2c3" becomes "A1B2C3" and is
    // accepted, while "#12345" (five digits) is rejected.
    const auto digits = label.getText().removeCharacters ("#").toUpperCase();

    if (digits.length() == 6 && digits.containsOnly ("0123456789ABCDEF"))
    {
        // Always opaque: the field has no alpha.
        editedColour = juce::Colour::fromString ("ff" + digits);
        // The text is rewritten in its normal form, "#" plus upper-case digits, whatever was
        // typed.
        lastValidText = "#" + digits;
        label.setText (lastValidText, juce::dontSendNotification);

        if (onChange != nullptr)
            onChange();
    }
    else
    {
        // Rejected text reverts to the last accepted value, and neither the colour nor the
        // callback is touched.
        label.setText (lastValidText, juce::dontSendNotification);
    }

    // Repaints so that the swatch shows the new colour.
    repaint();
}

void CustomThemeMenu::ColourEditor::paint (juce::Graphics& g)
{
    g.setColour (displayColours.text);
    // withHeight returns a copy, so painting leaves the shared font's height alone.
    g.setFont (font.withHeight (nameArea.getHeight() / textHeightDivisor));
    g.drawText (name, nameArea, juce::Justification::centredLeft, true);

    // The outline uses the text colour set above; the fill is drawn over the inner half of that
    // stroke.
    g.drawEllipse (swatchArea, outlineThickness);
    g.setColour (editedColour);
    g.fillEllipse (swatchArea);

    // The label's colours are reset on every paint so that they follow the theme colours the owner
    // pushes in before painting.
    label.setColour (juce::Label::textColourId, displayColours.text);
    label.setColour (juce::Label::textWhenEditingColourId, displayColours.text);
    label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    label.setColour (juce::TextEditor::highlightColourId, displayColours.accent);
}

void CustomThemeMenu::ColourEditor::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    area = {0.0f, 0.0f, w, h};

    // For w = 200 and h = 20: s = 20, gap = min(180, 10) = 10, r = 170. The name gets about 81 px,
    // the label the rest up to 170, and the swatch sits at x = 180. When w <= h, r is 0 and the
    // name and label get no width.
    const auto s = juce::jmin (w, h);
    const auto gap = juce::jmin (w - s, s / 2.0f);
    const auto r = w - s - gap;

    nameArea = {0.0f, 0.0f, r / 2.1f, h};
    labelArea = juce::Rectangle<float> (r / 2.1f, 0.0f, r - r / 2.1f, h).toNearestInt();

    outlineThickness = h / 7.0f;
    // Shrinking by half the stroke keeps the whole outline inside the bounds.
    swatchArea = juce::Rectangle<float> (w - s, 0.0f, s, h).reduced (outlineThickness / 2.0f);

    // The font is shared by all four editors, so this changes its height for all of them. The
    // label keeps its own copy at this height.
    font.setHeight (h / textHeightDivisor);
    label.setFont (font);
    label.setBounds (labelArea);
}

//==============================================================================
CustomThemeMenu::CustomThemeMenu (float cornerDivisorToUse, float outlineDivisorToUse, float columnWidthDivisorToUse,
                                  float columnHeightDivisorToUse, PreferencesManager& preferencesToUse,
                                  std::function<void()> onColoursChanged, bool useFourRows)
    : OverlayPanel (3.3f, 5.3f),
      preferences (preferencesToUse),
      coloursChanged (std::move (onColoursChanged)),
      cornerDivisor (cornerDivisorToUse),
      outlineDivisor (outlineDivisorToUse),
      columnWidthDivisor (columnWidthDivisorToUse),
      columnHeightDivisor (columnHeightDivisorToUse),
      fourRows (useFourRows),
      font (getFontDaysOne (12.0f)),
      backgroundEditor ("Bg", default_bg_string, displayColours, font, editedColours.background,
                        [this] { saveCustomColours(); }),
      textEditor ("Text", default_text_string, displayColours, font, editedColours.text,
                  [this] { saveCustomColours(); }),
      dimmedEditor ("Dimmed", default_dimmed_string, displayColours, font, editedColours.dimmed,
                    [this] { saveCustomColours(); }),
      accentEditor ("Accent", default_accent_string, displayColours, font, editedColours.accent,
                    [this] { saveCustomColours(); })
{
    for (auto* editor : {&backgroundEditor, &textEditor, &dimmedEditor, &accentEditor})
        addAndMakeVisible (editor);
}

void CustomThemeMenu::saveCustomColours()
{
    auto* settings = preferences.getUserSettings();

    // The four keys are written in this order; each value is the colour's ARGB hex text.
    const std::pair<const char*, juce::Colour> entries[] = {
        {"custom_theme_background", editedColours.background},
        {"custom_theme_text", editedColours.text},
        {"custom_theme_dimmed", editedColours.dimmed},
        {"custom_theme_accent", editedColours.accent},
    };

    for (const auto& [key, colour] : entries)
    {
        // Colour::toString() is the lowercase ARGB hex without leading zeros.
        settings->setValue (key, colour.toString());
        preferences.saveIfNeeded();
    }

    // The callback runs only after all four keys are written, so the owner reads a complete set.
    if (coloursChanged != nullptr)
        coloursChanged();
}

void CustomThemeMenu::paint (juce::Graphics& g)
{
    OverlayPanel::paint (g);

    // Refreshed on every paint; each editor's next caret picks the colour up.
    for (auto* editor : {&backgroundEditor, &textEditor, &dimmedEditor, &accentEditor})
        editor->setCaretColour (displayColours.text);
}

void CustomThemeMenu::resized()
{
    const auto h = (float) getHeight();
    // The corner and outline follow the panel's height, so they are recomputed on every resize
    // before the base class lays out.
    cornerSize = h / cornerDivisor;
    outlineThickness = h / outlineDivisor;

    OverlayPanel::resized();

    // Example: a 300 x 200 panel with column divisors 10 and 8 gives mx = 30 and my = 25, so the
    // column is 240 x 150. jmax stops a column with negative size.
    const auto panel = layoutRectangle;
    const auto mx = (int) ((float) panel.getWidth() / columnWidthDivisor);
    const auto my = (int) ((float) panel.getHeight() / columnHeightDivisor);
    auto column = juce::Rectangle<int> (panel.getX() + mx, panel.getY() + my, juce::jmax (0, panel.getWidth() - 2 * mx),
                                        juce::jmax (0, panel.getHeight() - 2 * my));

    const auto numRows = fourRows ? 4 : 2;
    // Integer division: 150 / 4 = 37 leaves 2 px unused at the bottom.
    const auto rowHeight = column.getHeight() / numRows;
    std::array<juce::Rectangle<int>, 4> cells;

    for (int row = 0; row < numRows; ++row)
    {
        auto rowArea = column.removeFromTop (rowHeight);

        // With two rows, each row is split into left and right halves, filling the cells row by
        // row: background and text on top, dimmed and accent below.
        if (fourRows)
        {
            cells[(size_t) row] = rowArea;
        }
        else
        {
            cells[(size_t) (2 * row)] = rowArea.removeFromLeft (rowArea.getWidth() / 2);
            cells[(size_t) (2 * row + 1)] = rowArea;
        }
    }

    // All cells are equally high, so the first one stands for all. For example, a 37 px cell with
    // rowDivisor 4 leaves 9 px empty: 4 px above an editor 28 px high.
    const auto emptyHeight = (int) ((float) cells[0].getHeight() / rowDivisor);

    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto& cell = cells[i];
        // jmin keeps the height from going negative when rowDivisor is below 1.
        editorBounds[i] = {cell.getX(), cell.getY() + emptyHeight / 2, cell.getWidth(),
                           cell.getHeight() - juce::jmin (cell.getHeight(), emptyHeight)};
    }

    backgroundEditor.setBounds (editorBounds[0]);
    textEditor.setBounds (editorBounds[1]);
    dimmedEditor.setBounds (editorBounds[2]);
    accentEditor.setBounds (editorBounds[3]);
}
} // namespace OV
