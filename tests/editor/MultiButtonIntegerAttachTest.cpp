/*
 * Parameterised tests of OV::MultiButtonIntegerAttach over the two button rows the editor binds,
 * each with a fresh GestureRecordingProcessor holding one integer parameter and three toggle
 * buttons. Button i stands for value i + offset. The tests check that attaching selects the stored
 * value, and that each click is one begin, set, end gesture. They also check that clicking the
 * selected button records nothing, and that host changes move the selection without being written
 * back.
 */
#include <gtest/gtest.h>

#include "Attachments/MultiButtonIntegerAttach.h"
#include "GestureRecordingProcessor.h"

#include <array>

using namespace attachment_tests;

namespace MultiButtonIntegerAttachTest
{
// The two rows the editor binds: band count 1…3 and oversampling 0…2.
struct RowCase
{
    const char* parameterID;
    // offset is the value of the first button; initial is the parameter's default.
    int minimum, maximum, initial, offset;
};

juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (const RowCase& c)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID{c.parameterID, 1}, c.parameterID,
                                                           c.minimum, c.maximum, c.initial));
    return layout;
}

class MultiButtonIntegerAttachRows : public ::testing::TestWithParam<RowCase>
{
protected:
    // Members initialise in declaration order: row first, then the processor built from it, then
    // the reference into that processor.
    RowCase row = GetParam();
    GestureRecordingProcessor processor{makeLayout (row)};
    juce::RangedAudioParameter& parameter = processor.parameter (row.parameterID);
    std::array<juce::ToggleButton, 3> buttons;
    std::unique_ptr<OV::MultiButtonIntegerAttach> attach;

    void attachButtons()
    {
        attach = std::make_unique<OV::MultiButtonIntegerAttach> (
            parameter, std::vector<juce::ToggleButton*>{&buttons[0], &buttons[1], &buttons[2]}, row.offset);
    }

    // Maps the normalised value back into minimum…maximum.
    int value() const { return (int) parameter.convertFrom0to1 (parameter.getValue()); }

    std::array<bool, 3> states() const
    {
        return {buttons[0].getToggleState(), buttons[1].getToggleState(), buttons[2].getToggleState()};
    }

    // The expected states when only button index is on.
    static std::array<bool, 3> only (int index) { return {index == 0, index == 1, index == 2}; }

    void click (int index)
    {
        // triggerClick acts through a posted message, so its effect shows only once pending
        // messages are delivered.
        buttons[(size_t) index].triggerClick();
        deliverPendingMessages();
    }
};

TEST_P (MultiButtonIntegerAttachRows, StartsOnTheCurrentValue)
{
    // Stored values, not defaults, decide: move the parameter before attaching.
    const auto stored = row.initial == row.minimum ? row.maximum : row.minimum;
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) stored));

    attachButtons();

    EXPECT_EQ (states(), only (stored - row.offset));
}

TEST_P (MultiButtonIntegerAttachRows, EachClickSetsItsValueAsOneGesture)
{
    attachButtons();
    ASSERT_EQ (states(), only (row.initial - row.offset));

    // Every click chooses a value other than the current one.
    const auto current = row.initial - row.offset;
    // For numBands, starting at index 2, this clicks 0, then 1, then 2 again.
    for (int i : {(current + 1) % 3, (current + 2) % 3, current})
    {
        processor.events.clear();
        click (i);

        EXPECT_EQ (value(), i + row.offset);
        EXPECT_EQ (states(), only (i));

        const auto events = processor.eventsFor (row.parameterID);
        ASSERT_EQ (events.size(), 3u) << "button " << i;
        EXPECT_EQ (events[0].kind, HostEvent::begin);
        EXPECT_EQ (events[1].kind, HostEvent::set);
        // The host receives the normalised value, not the integer.
        EXPECT_FLOAT_EQ (events[1].value, parameter.convertTo0to1 ((float) (i + row.offset)));
        EXPECT_EQ (events[2].kind, HostEvent::end);
    }
}

TEST_P (MultiButtonIntegerAttachRows, ClickingTheButtonThatIsOnKeepsItOn)
{
    attachButtons();
    const auto current = row.initial - row.offset;
    processor.events.clear();

    click (current);

    EXPECT_EQ (states(), only (current));
    EXPECT_EQ (value(), row.initial);
    // Not even a begin and end pair is recorded.
    EXPECT_TRUE (processor.events.empty());
}

TEST_P (MultiButtonIntegerAttachRows, HostChangesMoveTheSelection)
{
    attachButtons();

    // Each step differs from the one before it, the first included: both rows start on index 2 or
    // 0.
    for (int i : {1, 0, 2})
    {
        automateFromHostThread (parameter, (float) (i + row.offset));
        deliverPendingMessages();
        EXPECT_EQ (states(), only (i)) << "from the host's thread";
    }

    // On the message thread, as when a preset loads, the buttons follow at once.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) row.offset + 1.0f));
    // No messages are delivered here; the loop left button 2 on, so this state shows the change
    // arrived at once.
    EXPECT_EQ (states(), only (1));
}

TEST_P (MultiButtonIntegerAttachRows, HostChangesAreNotWrittenBack)
{
    attachButtons();
    automateFromHostThread (parameter, (float) (row.offset + 1));
    // Cleared after the change itself, so only what message delivery causes is counted.
    processor.events.clear();

    deliverPendingMessages();

    EXPECT_TRUE (processor.events.empty());
}

INSTANTIATE_TEST_SUITE_P (EditorRows, MultiButtonIntegerAttachRows,
                          ::testing::Values (RowCase{"numBands", 1, 3, 3, 1}, RowCase{"oversampleMode", 0, 2, 0, 0}),
                          [] (const auto& info) { return std::string (info.param.parameterID); });
} // namespace MultiButtonIntegerAttachTest
