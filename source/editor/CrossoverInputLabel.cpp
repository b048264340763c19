/*
 * Shows one crossover parameter as editable frequency text and turns committed entries back into
 * the parameter. A ParameterAttachment maps the parameter's 0 ... 1 value through a logarithmic 20
 * Hz ... 20 kHz range into updateLabelText, which formats the text and stores it as lastText. When
 * the label's editor commits, parseEnteredText checks the entry and then either sets the parameter
 * as one complete gesture or puts lastText back.
 */
#include "editor/CrossoverInputLabel.h"

#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
CrossoverInputLabel::CrossoverInputLabel (juce::AudioProcessorValueTreeState& parameters,
                                          const juce::String& parameterID)
    : frequencyAttachment (
          *parameters.getParameter (parameterID),
          [this] (float value) { updateLabelText (frequencyRange.convertFrom0to1 (value)); }, nullptr),
      frequencyRange (OV::LogNormRange (20.0f, 20000.0f))
{
    lookAndFeelChanged();
    textLabel.setJustificationType (juce::Justification::centred);
    // Leaving the field by clicking elsewhere commits the entry, like pressing return.
    textLabel.setEditable (true, false, false);
    textLabel.setBorderSize ({0, 0, 0, 0});

    // The first text is shown only here, once the label has been set up.
    frequencyAttachment.sendInitialUpdate();

    textLabel.onTextChange = [this] { parseEnteredText(); };
    textLabel.onEditorShow = [this]
    {
        // Taken again when editing starts, so a refused entry falls back to the text shown at that
        // moment.
        lastText = textLabel.getText();

        if (auto* editor = textLabel.getCurrentTextEditor())
            editor->setLookAndFeel (&editorLook);
    };

    addAndMakeVisible (textLabel);
}

CrossoverInputLabel::~CrossoverInputLabel()
{
    // The open text editor uses editorLook, which is destroyed before the label.
    textLabel.hideEditor (true);
}

void CrossoverInputLabel::updateLabelText (float hertz)
{
    juce::String text;

    // Kilohertz are rounded to one decimal: 1234 Hz gives 12.34 + 0.5 = 12.84, truncated to 12, so
    // "1.2k"; 19990 Hz gives 200, so "20k".
    if (hertz < 1000.0f)
        text = juce::String (hertz);
    else
        text = juce::String ((float) (int) (hertz / 1000.0f * 10.0f + 0.5f) / 10.0f) + "k";

    textLabel.setText (text, juce::dontSendNotification);
    lastText = text;
}

void CrossoverInputLabel::parseEnteredText()
{
    const auto entry = textLabel.getText().toLowerCase().removeCharacters (" ");
    const auto kiloPosition = entry.indexOfChar ('k');
    const bool isKilo = kiloPosition >= 0;

    // Only digits, at most one dot and a "k" at the very end pass; indexOfChar finds the first
    // "k", so "1kk" is refused. A lone "k" or "." passes here but reads as 0 and fails the range
    // check.
    const bool wellFormed = entry.isNotEmpty() && entry.containsOnly ("0123456789.k") &&
                            (!isKilo || kiloPosition == entry.length() - 1) &&
                            entry.indexOfChar ('.') == entry.lastIndexOfChar ('.');

    auto hertz = 0.0f;

    if (wellFormed)
    {
        const auto number = (isKilo ? entry.dropLastCharacters (1) : entry).getFloatValue();
        // The added 0.5 makes the later truncation round to the nearest hertz, and the range check
        // sees that value: 19.6 becomes 20.1 and is accepted as 20 Hz.
        hertz = (isKilo ? number * 1000.0f : number) + 0.5f;
    }

    if (!wellFormed || hertz < 20.0f || hertz > 20000.0f)
    {
        // No notification, so restoring the text does not run onTextChange again.
        textLabel.setText (lastText, juce::dontSendNotification);
        return;
    }

    // The parameter's own range is 0 ... 1, so its value is the normalised position.
    frequencyAttachment.setValueAsCompleteGesture (frequencyRange.convertTo0to1 (hertz));
    updateLabelText ((float) (int) hertz);
}

void CrossoverInputLabel::paint (juce::Graphics&) {}

void CrossoverInputLabel::lookAndFeelChanged()
{
    // Set on the label itself: its text editor copies them when it opens, and the
    // editor's own look (for the caret) would otherwise hide the theme's.
    const auto text = ThemeLook::colourFor (*this, ThemeLook::textColourId);
    const auto accent = ThemeLook::colourFor (*this, ThemeLook::accentColourId);

    textLabel.setColour (juce::Label::textColourId, text);
    textLabel.setColour (juce::Label::textWhenEditingColourId, text);
    textLabel.setColour (juce::Label::outlineWhenEditingColourId, text);
    textLabel.setColour (juce::TextEditor::highlightColourId, accent);
}

void CrossoverInputLabel::resized()
{
    textLabel.setBounds (getLocalBounds());

    const auto font = OV::getFontDaysOne ((float) getHeight() / 1.3f);

    if (textLabel.getFont() != font)
        textLabel.setFont (font);
}

juce::CaretComponent* CrossoverInputLabel::TextEditorLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId,
                      ThemeLook::colourFor (*keyFocusOwner, ThemeLook::textColourId));
    return caret;
}
} // namespace Dovrel
