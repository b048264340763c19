/*
 * Drives the crossover frequency field the way a user and a host would, through a real
 * DovrelAudioProcessor whose high band cutoff parameter the field is bound to. User entries go
 * through the field's inner juce::Label: the test opens the editor, sets the text and presses
 * return, then runs the message loop until editing ends. Host changes go through the parameter,
 * with or without a change gesture. The tests read back both the shown text and the stored value,
 * converted to hertz with the full frequency range. A HostRecorder records which notifications an
 * entry sends to the host.
 */
#include "editor/CrossoverInputLabel.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include "HostRecorder.h"
#include "ThemedParent.h"
#include "ParamTypes/FullFrequencyRange.h"
#include "Resources/FontDaysOne.h"

#include <string>
#include <thread>
#include <vector>

using namespace Dovrel;

namespace CrossoverInputLabelTest
{
juce::Label& labelOf (CrossoverInputLabel& field)
{
    // The field's first child is expected to be its label, and every test reaches the text through
    // it.
    auto* label = dynamic_cast<juce::Label*> (field.getChildComponent (0));
    jassert (label != nullptr);
    return *label;
}

/** Types into the field as a user does: a click opens the editor, return commits. */
void enter (CrossoverInputLabel& field, const juce::String& typed)
{
    auto& label = labelOf (field);
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (typed, false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The text editor hands the return key on through the message queue.
    for (int i = 0; i < 1000 && label.isBeingEdited(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    // The loop allows up to 1000 dispatch passes of one millisecond each; if the label is still
    // being edited after that, the test fails.
    ASSERT_FALSE (label.isBeingEdited());
}

juce::Component* findCaret (juce::Component& component)
{
    // Searches the child tree depth first and returns the first caret it meets, or nullptr.
    if (dynamic_cast<juce::CaretComponent*> (&component) != nullptr)
        return &component;

    for (auto* child : component.getChildren())
        if (auto* caret = findCaret (*child))
            return caret;

    return nullptr;
}

juce::String kilohertzText (float kilohertz)
{
    // Expected texts are built with juce::String's own float formatting plus "k", so the tests
    // don't depend on how many digits that formatting prints.
    return juce::String (kilohertz) + "k";
}

class CrossoverInputLabelTest : public ::testing::Test
{
protected:
    CrossoverInputLabelTest() { field.setBounds (0, 0, 120, 26); }

    /** A change of the crossover as a host makes it, on the message thread. */
    void setFromHost (float hertz)
    {
        // The gesture brackets the change the way a host automation step would.
        cutoff.beginChangeGesture();
        cutoff.setValueNotifyingHost (OV::ParamTypes::fullFrequencyRange.convertTo0to1 (hertz));
        cutoff.endChangeGesture();
    }

    // Maps the normalised value back to hertz through the same range that was used to set it.
    float storedHertz() const { return OV::ParamTypes::fullFrequencyRange.convertFrom0to1 (cutoff.getValue()); }

    juce::String shownText() { return labelOf (field).getText(); }

    DovrelAudioProcessor processor;
    juce::RangedAudioParameter& cutoff = *processor.apvts.getParameter (ParameterIDs::highBandCutoff);
    CrossoverInputLabel field{processor.apvts, ParameterIDs::highBandCutoff};
    ThemedParent themed; // the editor's look, for the tests that choose a theme
};

TEST_F (CrossoverInputLabelTest, OpensOnTheStoredFrequencies)
{
    CrossoverInputLabel low{processor.apvts, ParameterIDs::lowBandCutoff};

    EXPECT_EQ (shownText(), kilohertzText (2.5f));
    EXPECT_NEAR (labelOf (low).getText().getFloatValue(), 88.3f, 0.01f) << labelOf (low).getText();
}

TEST_F (CrossoverInputLabelTest, EntriesAreReadStrictlyAndStoredHalfAHertzHigher)
{
    struct Case
    {
        const char* typed;
        bool accepted;
        float storedHertz; // when accepted
        juce::String shown;
    };

    // An accepted entry is stored 0.5 Hz above what was typed and must land between 20 and 20000
    // Hz after that offset. For example, "999.7" becomes 1000.2 and is shown as 1.0k, while "19.4"
    // becomes 19.9 and is refused.
    const Case cases[] = {
        {"1.5k", true, 1500.5f, kilohertzText (1.5f)},
        {" 2 K ", true, 2000.5f, kilohertzText (2.0f)}, // lower case, spaces removed
        {"440", true, 440.5f, "440"},                   // shows whole hertz, stores the half hertz more
        {".5k", true, 500.5f, "500"},
        {"999.7", true, 1000.2f, kilohertzText (1.0f)},
        {"19.5", true, 20.0f, "20"}, // 20.0 with the offset: the lowest frequency
        {"19999.5", true, 20000.0f, kilohertzText (20.0f)},
        {"19.4", false, 0.0f, {}},  // 19.9 with the offset
        {"20000", false, 0.0f, {}}, // 20000.5 with the offset
        {"1k5", false, 0.0f, {}},
        {"1..5", false, 0.0f, {}},
        {"1.5.", false, 0.0f, {}},
        {"-100", false, 0.0f, {}},
        {"abc", false, 0.0f, {}},
        {"2,5k", false, 0.0f, {}},
        {"1.5kk", false, 0.0f, {}},
        {"1 kHz", false, 0.0f, {}},
        {"k", false, 0.0f, {}},
        {".", false, 0.0f, {}},
        {"", false, 0.0f, {}},
        {"   ", false, 0.0f, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("entry \"") + c.typed + "\"");

        // Each case starts from 5 kHz, so a refused entry has a known value and text to fall back
        // to.
        setFromHost (5000.0f);
        const auto before = cutoff.getValue();
        ASSERT_EQ (shownText(), kilohertzText (5.0f));

        HostRecorder host{cutoff};
        enter (field, c.typed);

        if (c.accepted)
        {
            // The tolerance is relative: about 0.015 Hz at 1500.5 Hz.
            EXPECT_NEAR (storedHertz(), c.storedHertz, c.storedHertz * 1.0e-5f);
            EXPECT_EQ (shownText(), c.shown);
            // An accepted entry sends exactly one value, between a begin and an end of gesture.
            EXPECT_EQ (host.events, (std::vector<std::string>{"begin", "value", "end"}));
        }
        else
        {
            EXPECT_EQ (cutoff.getValue(), before);
            EXPECT_EQ (shownText(), kilohertzText (5.0f)); // the previous text returns
            EXPECT_TRUE (host.events.empty());
        }
    }
}

TEST_F (CrossoverInputLabelTest, ShowsHertzBelowOneKilohertzAndKilohertzRoundedHalfUpAbove)
{
    // Below 1 kHz the value is shown in hertz as it is. From 1 kHz up it is rounded half up to a
    // tenth of a kilohertz, so 1049.9 shows 1.0k and 1050 shows 1.1k.
    const struct
    {
        float hertz;
        juce::String shown;
    } cases[] = {
        {88.3f, juce::String (88.3f)},   {999.6f, juce::String (999.6f)},   {1000.0f, kilohertzText (1.0f)},
        {1049.9f, kilohertzText (1.0f)}, {1050.0f, kilohertzText (1.1f)},   {1950.0f, kilohertzText (2.0f)},
        {2500.0f, kilohertzText (2.5f)}, {19950.0f, kilohertzText (20.0f)},
    };

    for (const auto& c : cases)
    {
        field.updateLabelText (c.hertz);
        EXPECT_EQ (shownText(), c.shown) << c.hertz << " Hz";

        // What is shown is also what a refused entry falls back to.
        enter (field, "abc");
        EXPECT_EQ (shownText(), c.shown) << c.hertz << " Hz";
    }
}

TEST_F (CrossoverInputLabelTest, HostChangesShowTheStoredValueUnrounded)
{
    enter (field, "440");
    ASSERT_EQ (shownText(), "440");

    // The same parameter value arriving again shows what is really stored.
    cutoff.setValueNotifyingHost (0.0f);
    // Going through 0 first makes the second call a real change, so the field is told about 440.5
    // even though it already shows 440.
    cutoff.setValueNotifyingHost (OV::ParamTypes::fullFrequencyRange.convertTo0to1 (440.5f));
    EXPECT_NEAR (shownText().getFloatValue(), 440.5f, 0.001f) << shownText();

    setFromHost (999.6f);
    EXPECT_NEAR (shownText().getFloatValue(), 999.6f, 0.01f) << shownText();

    setFromHost (1500.0f);
    EXPECT_EQ (shownText(), kilohertzText (1.5f));
}

TEST_F (CrossoverInputLabelTest, ChangesFromAnotherThreadArriveOnTheMessageThread)
{
    std::thread automation (
        [this] { cutoff.setValueNotifyingHost (OV::ParamTypes::fullFrequencyRange.convertTo0to1 (300.0f)); });
    // join only ends the thread; the text updates once the dispatch loop below runs.
    automation.join();

    // Waits up to 1000 passes of 5 ms each for the text to move off the starting 2.5k.
    for (int i = 0; i < 1000 && shownText() == kilohertzText (2.5f); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_NEAR (shownText().getFloatValue(), 300.0f, 0.01f) << shownText();
}

TEST_F (CrossoverInputLabelTest, FillsItsBoundsWithTheTypefaceAtItsHeight)
{
    field.setBounds (0, 0, 100, 39);

    EXPECT_EQ (labelOf (field).getBounds(), field.getLocalBounds());
    // 39 / 1.3 gives a font 30 high.
    EXPECT_FLOAT_EQ (labelOf (field).getFont().getHeight(), 39.0f / 1.3f);
    EXPECT_EQ (labelOf (field).getFont().getTypefaceName(), OV::getFontDaysOne (10.0f).getTypefaceName());
}

TEST_F (CrossoverInputLabelTest, TakesEachThemeTheLookIsGiven)
{
    // Adopting places the field under the parent whose look supplies the theme.
    themed.adopt (field);
    themed.setTheme (8);
    const auto theme = themed.theme();

    auto& label = labelOf (field);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), theme.text);
    EXPECT_EQ (label.findColour (juce::Label::textWhenEditingColourId), theme.text);
    EXPECT_EQ (label.findColour (juce::Label::outlineWhenEditingColourId), theme.text);

    // Opening the editor shows that the theme colours carry on into the text editor and its caret.
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), theme.text);
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), theme.accent);

    auto* caret = findCaret (*editor);
    ASSERT_NE (caret, nullptr);
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), theme.text);
}
} // namespace CrossoverInputLabelTest
