/*
 * Tests that OV::DualValueSliderAttach ties a two-thumb vertical slider to a lower and an upper
 * threshold parameter and reports to the host only what a user gesture or a notifying setter
 * changes. The fixture builds a GestureRecordingProcessor whose events list records each begin,
 * set and end with its parameter index. Each test creates the attachment only when it calls
 * attachSlider, so it can prepare parameters first and then clear the recorded events. Mouse
 * presses, drags and releases are fed straight to the slider, and pending messages are delivered
 * before checks so queued updates have landed.
 */
#include <gtest/gtest.h>

#include "Attachments/DualValueSliderAttach.h"
#include "GestureRecordingProcessor.h"

using namespace attachment_tests;

namespace DualValueSliderAttachTest
{
// A band's lower and upper threshold, as the editor binds them.
juce::AudioProcessorValueTreeState::ParameterLayout makeThresholds()
{
    // Both ranges are 0 to 1, so a normalised value equals the real one; the tests rely on this
    // when they compare getValue() directly with the slider's values.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"thresholdBottomLow", 1}, "Threshold Bottom Low",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.49f),
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"thresholdTopLow", 1}, "Threshold Top Low",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5775f));
    return layout;
}

// Builds a left-button event at the slider's horizontal centre, with downY as the press position;
// the last argument marks the mouse as dragged whenever y differs from downY. The event time and
// the press time are both the current time, and the click count is 1.
juce::MouseEvent mouseAt (juce::Slider& slider, float y, float downY)
{
    const auto now = juce::Time::getCurrentTime();
    const auto x = (float) slider.getWidth() * 0.5f;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &slider,
                             &slider, now, {x, downY}, now, 1, y != downY);
}

// Counts the slider's change notifications, which are what would write parameters.
struct ChangeCounter : public juce::Slider::Listener
{
    // Incremented on every notification, so any nonzero count means the slider would have written
    // back.
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};

class DualValueSliderAttachTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so processor exists before bottom and top
    // refer into it. Because attach is declared last it is destroyed first, while the slider and
    // processor it uses still exist.
    GestureRecordingProcessor processor{makeThresholds()};
    juce::RangedAudioParameter& bottom = processor.parameter ("thresholdBottomLow");
    juce::RangedAudioParameter& top = processor.parameter ("thresholdTopLow");
    juce::Slider slider{juce::Slider::TwoValueVertical, juce::Slider::NoTextBox};
    std::unique_ptr<OV::DualValueSliderAttach> attach;

    // A 200-pixel height gives getPositionOfValue enough travel to resolve values to within the
    // 0.02 tolerance the drag tests use.
    void SetUp() override { slider.setSize (20, 200); }

    void attachSlider()
    {
        // Constructed per test rather than in SetUp, so stored values can be set before binding
        // and then checked as read at construction.
        attach = std::make_unique<OV::DualValueSliderAttach> (processor.state, "thresholdBottomLow", "thresholdTopLow",
                                                              slider);
    }

    // Presses on the thumb showing `from`, drags to where `to` is shown and lets go.
    void drag (double from, double to)
    {
        const auto downY = slider.getPositionOfValue (from);
        const auto upY = slider.getPositionOfValue (to);

        slider.mouseDown (mouseAt (slider, downY, downY));
        // One drag to the midpoint, then one to the target, so the slider sees movement in two
        // steps rather than a jump.
        slider.mouseDrag (mouseAt (slider, (downY + upY) * 0.5f, downY));
        slider.mouseDrag (mouseAt (slider, upY, downY));
        // Pending messages are delivered before the release and again after it, so anything queued
        // during the drag reaches the processor before the test checks it.
        deliverPendingMessages();
        slider.mouseUp (mouseAt (slider, upY, downY));
        deliverPendingMessages();
    }

    // Checks one parameter's events: a begin first, an end last, and only sets between them.
    // expectedSets is compared only as zero or not, so 0 means begin directly followed by end. The
    // ASSERT returns from this helper only, not from the calling test.
    static void expectOneGestureAround (const std::vector<HostEvent>& events, size_t expectedSets)
    {
        ASSERT_GE (events.size(), 2u);
        EXPECT_EQ (events.front().kind, HostEvent::begin);
        EXPECT_EQ (events.back().kind, HostEvent::end);

        size_t sets = 0;
        // With exactly two events, i starts at 1 and 1 + 1 < 2 fails, so the loop body never runs
        // and sets stays 0.
        for (size_t i = 1; i + 1 < events.size(); ++i)
        {
            EXPECT_EQ (events[i].kind, HostEvent::set);
            ++sets;
        }

        EXPECT_EQ (sets > 0, expectedSets > 0);
    }
};

struct StoredPair
{
    float bottom, top;
};

class DualValueSliderAttachStored : public DualValueSliderAttachTest, public ::testing::WithParamInterface<StoredPair>
{
};

TEST_P (DualValueSliderAttachStored, ShowsTheStoredValuesAndWritesNothing)
{
    const auto stored = GetParam();
    // Set before attaching, and the resulting host events are cleared, so the later empty check
    // covers only what attaching did.
    bottom.setValueNotifyingHost (stored.bottom);
    top.setValueNotifyingHost (stored.top);
    processor.events.clear();

    attachSlider();

    // The slider's range must come from the parameters' 0 to 1 range.
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 1.0);
    EXPECT_FLOAT_EQ ((float) slider.getMinValue(), stored.bottom);
    EXPECT_FLOAT_EQ ((float) slider.getMaxValue(), stored.top);
    EXPECT_TRUE (processor.events.empty());
}

// The defaults, both values above them, between them, and both below them.
INSTANTIATE_TEST_SUITE_P (Thresholds, DualValueSliderAttachStored,
                          ::testing::Values (StoredPair{0.49f, 0.5775f}, StoredPair{0.8f, 0.9f}, StoredPair{0.3f, 0.8f},
                                             StoredPair{0.1f, 0.2f}, StoredPair{0.0f, 0.0f}, StoredPair{1.0f, 1.0f}));

TEST_F (DualValueSliderAttachTest, DraggingOneThumbWritesOnlyItsParameterInsideGesturesOnBoth)
{
    attachSlider();
    processor.events.clear();

    // Starts on the upper thumb at its default of 0.5775 and moves it up, away from the lower
    // thumb at 0.49.
    drag (slider.getMaxValue(), 0.75);

    // The tolerance covers the pixel-to-value rounding of the drag; the next line then requires
    // the parameter to match the slider exactly.
    EXPECT_NEAR (top.getValue(), 0.75f, 0.02f);
    EXPECT_FLOAT_EQ (top.getValue(), (float) slider.getMaxValue());
    EXPECT_FLOAT_EQ (bottom.getValue(), 0.49f);

    expectOneGestureAround (processor.eventsFor ("thresholdTopLow"), 1);
    expectOneGestureAround (processor.eventsFor ("thresholdBottomLow"), 0);

    // Both gestures open before the first value and close after the last.
    ASSERT_GE (processor.events.size(), 5u);
    EXPECT_EQ (processor.events[0].kind, HostEvent::begin);
    EXPECT_EQ (processor.events[0].parameterIndex, processor.indexOf ("thresholdBottomLow"));
    EXPECT_EQ (processor.events[1].kind, HostEvent::begin);
    EXPECT_EQ (processor.events[1].parameterIndex, processor.indexOf ("thresholdTopLow"));
    // rbegin()[1] is the second-to-last event and rbegin()[0] the last.
    EXPECT_EQ (processor.events.rbegin()[1].kind, HostEvent::end);
    EXPECT_EQ (processor.events.rbegin()[1].parameterIndex, processor.indexOf ("thresholdBottomLow"));
    EXPECT_EQ (processor.events.rbegin()[0].kind, HostEvent::end);
    EXPECT_EQ (processor.events.rbegin()[0].parameterIndex, processor.indexOf ("thresholdTopLow"));
}

TEST_F (DualValueSliderAttachTest, PushingOneThumbPastTheOtherWritesBothInOneGesturePair)
{
    attachSlider();
    processor.events.clear();

    // Dragging the lower thumb from 0.49 to 0.7 passes the upper one at 0.5775, so the upper thumb
    // is pushed along and both parameters receive sets.
    drag (slider.getMinValue(), 0.7);

    EXPECT_NEAR (bottom.getValue(), 0.7f, 0.02f);
    EXPECT_FLOAT_EQ (bottom.getValue(), (float) slider.getMinValue());
    EXPECT_FLOAT_EQ (top.getValue(), (float) slider.getMaxValue());
    EXPECT_FLOAT_EQ (top.getValue(), bottom.getValue());

    expectOneGestureAround (processor.eventsFor ("thresholdBottomLow"), 1);
    expectOneGestureAround (processor.eventsFor ("thresholdTopLow"), 1);
}

TEST_F (DualValueSliderAttachTest, HostAutomationMovesAThumbWithoutWritingBack)
{
    attachSlider();
    ChangeCounter counter;
    slider.addListener (&counter);

    // The value is set from another thread and its recorded events are cleared before delivery, so
    // the empty check covers only what the message-thread update did.
    automateFromHostThread (top, 0.8f);
    processor.events.clear();
    deliverPendingMessages();

    EXPECT_FLOAT_EQ ((float) slider.getMaxValue(), 0.8f);
    EXPECT_FLOAT_EQ ((float) slider.getMinValue(), 0.49f);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_TRUE (processor.events.empty());

    // Below the other thumb it takes that one along, still without writing anything.
    automateFromHostThread (top, 0.2f);
    processor.events.clear();
    deliverPendingMessages();

    EXPECT_FLOAT_EQ ((float) slider.getMaxValue(), 0.2f);
    EXPECT_FLOAT_EQ ((float) slider.getMinValue(), 0.2f);
    EXPECT_FLOAT_EQ (bottom.getValue(), 0.49f);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_TRUE (processor.events.empty());

    slider.removeListener (&counter);
}

TEST_F (DualValueSliderAttachTest, ProgrammaticChangesWithNotificationWriteWithoutGestures)
{
    attachSlider();
    processor.events.clear();

    // Past the upper thumb, so both values move.
    slider.setMinValue (0.9, juce::sendNotificationSync, true);

    EXPECT_FLOAT_EQ (bottom.getValue(), 0.9f);
    EXPECT_FLOAT_EQ (top.getValue(), 0.9f);
    ASSERT_FALSE (processor.events.empty());

    // Sets made in code produce no begin or end, and each parameter gets exactly one set.
    for (const auto& e : processor.events)
        EXPECT_EQ (e.kind, HostEvent::set);

    EXPECT_EQ (processor.eventsFor ("thresholdBottomLow").size(), 1u);
    EXPECT_EQ (processor.eventsFor ("thresholdTopLow").size(), 1u);
}

// The attachment may go while its slider stays, even in the middle of a drag (a band
// display closed by the host): the open gestures end, and what the slider does later
// reaches no parameter.
TEST_F (DualValueSliderAttachTest, DestroyedDuringADragEndsTheGesturesAndLeavesTheSliderUnbound)
{
    attachSlider();
    processor.events.clear();
    // The press lands on the upper thumb, and the drag toward 0.8 is never released before the
    // attachment is destroyed.
    const auto downY = slider.getPositionOfValue (slider.getMaxValue());
    const auto dragY = slider.getPositionOfValue (0.8);
    slider.mouseDown (mouseAt (slider, downY, downY));
    slider.mouseDrag (mouseAt (slider, dragY, downY));
    deliverPendingMessages();
    // Kept to show that nothing the slider does after the reset changes the top parameter.
    const auto topDuringDrag = top.getValue();

    // Destroying the attachment must close the open gestures: top's gesture holds its sets and
    // bottom's is empty. The events are then cleared so only later effects are checked.
    attach.reset();
    expectOneGestureAround (processor.eventsFor ("thresholdTopLow"), 1);
    expectOneGestureAround (processor.eventsFor ("thresholdBottomLow"), 0);
    processor.events.clear();

    // Further dragging, the release and a notifying setMinValue must all leave the recorded events
    // empty and both parameters unchanged.
    slider.mouseDrag (mouseAt (slider, slider.getPositionOfValue (0.9), downY));
    slider.mouseUp (mouseAt (slider, slider.getPositionOfValue (0.9), downY));
    slider.setMinValue (0.1, juce::sendNotificationSync);
    deliverPendingMessages();

    EXPECT_TRUE (processor.events.empty());
    EXPECT_FLOAT_EQ (top.getValue(), topDuringDrag);
    EXPECT_FLOAT_EQ (bottom.getValue(), 0.49f);
}
} // namespace DualValueSliderAttachTest
