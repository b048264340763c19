#include "DesktopCheck.h"
#include "Lv2PluginRig.h"
#include "MouseEvents.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cmath>
#include <vector>

extern "C" const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index);

namespace Lv2EditorUiTest
{
using Dovrel::Lv2PortLayout;
using Dovrel::ParameterIndex;

/** The host side of the editor: the port writes and touch gestures it receives. */
struct EditorHost
{
    struct Event
    {
        std::uint32_t port;
        enum Kind
        {
            begin,
            write,
            end
        } kind;
        float value;
    };
    std::vector<Event> events;

    static void write (LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                       const void* buffer)
    {
        ASSERT_EQ (size, sizeof (float));
        ASSERT_EQ (format, 0u);
        static_cast<EditorHost*> (controller)
            ->events.push_back ({port, Event::write, *static_cast<const float*> (buffer)});
    }

    static void touch (LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed)
    {
        static_cast<EditorHost*> (handle)->events.push_back ({port, grabbed ? Event::begin : Event::end, 0.0f});
    }
};

// The editor opens as the host's LV2 UI on the plug-in's instance; a control moved in it
// reaches the host's port through the write function, inside a touch gesture.
TEST (Lv2EditorUi, TheEditorWritesAMovedControlToItsPortInATouchGesture)
{
    const auto problem = desktopProblem();
    ASSERT_TRUE (problem.empty()) << problem;

    Lv2PluginRig rig;
    rig.activate();
    rig.run();

    EditorHost host;
    LV2UI_Touch touch{&host, EditorHost::touch};
    const LV2_Feature instanceAccess{LV2_INSTANCE_ACCESS_URI, rig.handle};
    const LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature* uiFeatures[] = {&instanceAccess, &touchFeature, &rig.mapFeature, nullptr};

    const auto* ui = lv2ui_descriptor (0);
    ASSERT_NE (ui, nullptr);
    LV2UI_Widget widget = nullptr;
    auto uiHandle = ui->instantiate (ui, rig.descriptor->URI, "", EditorHost::write, &host, &widget, uiFeatures);
    ASSERT_NE (uiHandle, nullptr);
    EXPECT_NE (widget, nullptr);

    auto* editor = dynamic_cast<Dovrel::DovrelAudioProcessorEditor*> (rig.processor().getActiveEditor());
    ASSERT_NE (editor, nullptr);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
    ASSERT_NE (idle, nullptr);
    EXPECT_EQ (idle->idle (uiHandle), 0);
    host.events.clear();

    // A drag on the mix control, from its middle down and to the left.
    auto& slider = editor->mixSlider;
    const auto middle = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (mouseEventAt (slider, middle));
    slider.mouseDrag (mouseEventAt (slider, middle + juce::Point<float> (-30.0f, 30.0f)));
    slider.mouseUp (mouseEventAt (slider, middle + juce::Point<float> (-30.0f, 30.0f)));
    EXPECT_EQ (idle->idle (uiHandle), 0);

    const auto mixPort = Lv2PortLayout::portOf (ParameterIndex::mix);
    const auto mixNow = Lv2PortLayout::toPort (ParameterIndex::mix, rig.engineValue (ParameterIndex::mix));
    ASSERT_LT (mixNow, 100.0f) << "the drag moved nothing";
    ASSERT_EQ (host.events.size(), 3u);
    EXPECT_EQ (host.events[0].kind, EditorHost::Event::begin);
    EXPECT_EQ (host.events[1].kind, EditorHost::Event::write);
    EXPECT_EQ (host.events[2].kind, EditorHost::Event::end);
    for (const auto& event : host.events)
        EXPECT_EQ (event.port, mixPort);
    EXPECT_NEAR (host.events[1].value, mixNow, 1.0e-4f);

    // The host's own change of a port reaches the editor through the plug-in, and is
    // not written back.
    host.events.clear();
    rig.control (ParameterIndex::out) = 16.0f;
    ui->port_event (uiHandle, Lv2PortLayout::portOf (ParameterIndex::out), sizeof (float), 0,
                    &rig.control (ParameterIndex::out));
    rig.run();
    EXPECT_TRUE (runMessagesUntil ([&] { return std::abs (editor->outSlider.getValue() - 0.5) < 1.0e-4; }))
        << editor->outSlider.getValue();
    EXPECT_EQ (idle->idle (uiHandle), 0);
    EXPECT_TRUE (host.events.empty());

    ui->cleanup (uiHandle);
    EXPECT_EQ (rig.processor().getActiveEditor(), nullptr);
}

// A session from before the ports restores the plug-in's state while the host's ports
// hold their defaults: once the editor is open, the host is told the values the plug-in
// runs with, so that its controls show them; a value the host has just put in a port,
// or holds for a port it has not written yet, is left alone.
TEST (Lv2EditorUi, TheHostLearnsTheValuesOfARestoredStateItsPortsDoNotHold)
{
    const auto problem = desktopProblem();
    ASSERT_TRUE (problem.empty()) << problem;

    Lv2SavedState saved;
    {
        Lv2PluginRig before;
        before.activate();
        before.control (ParameterIndex::depth) = 25.0f;
        before.control (ParameterIndex::gainMid) = 6.0f;
        before.run();
        saved = before.save();
    }

    Lv2PluginRig rig;
    ASSERT_EQ (rig.restore (saved), LV2_STATE_SUCCESS);
    rig.activate();
    rig.run();

    EditorHost host;
    const LV2_Feature instanceAccess{LV2_INSTANCE_ACCESS_URI, rig.handle};
    const LV2_Feature* uiFeatures[] = {&instanceAccess, &rig.mapFeature, nullptr};
    const auto* ui = lv2ui_descriptor (0);
    LV2UI_Widget widget = nullptr;
    auto uiHandle = ui->instantiate (ui, rig.descriptor->URI, "", EditorHost::write, &host, &widget, uiFeatures);
    ASSERT_NE (uiHandle, nullptr);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));

    // The host sends every port's value as it opens the editor; it has just moved
    // gainMid to 3 dB, which the plug-in takes in its next cycle, and holds out at
    // 6 dB, a value it writes to the port only as it next runs the plug-in (as JUCE's
    // hosting does).
    rig.control (ParameterIndex::gainMid) = 3.0f;
    const float hostsOut = 6.0f;
    for (const auto& p : Dovrel::parameterTable)
        ui->port_event (uiHandle, Lv2PortLayout::portOf (p.index), sizeof (float), 0,
                        p.index == ParameterIndex::out ? &hostsOut : &rig.control (p.index));
    EXPECT_EQ (idle->idle (uiHandle), 0);

    ASSERT_EQ (host.events.size(), 1u);
    EXPECT_EQ (host.events[0].port, Lv2PortLayout::portOf (ParameterIndex::depth));
    EXPECT_EQ (host.events[0].kind, EditorHost::Event::write);
    EXPECT_NEAR (host.events[0].value, 25.0f, 1.0e-4f);

    rig.control (ParameterIndex::out) = hostsOut;
    rig.run();
    EXPECT_NEAR (rig.engineValue (ParameterIndex::gainMid), 0.125f, 1.0e-6f);
    EXPECT_NEAR (rig.engineValue (ParameterIndex::out), 6.0f / 32.0f, 1.0e-6f);
    EXPECT_EQ (idle->idle (uiHandle), 0);
    EXPECT_EQ (host.events.size(), 1u);
    ui->cleanup (uiHandle);
}
} // namespace Lv2EditorUiTest
