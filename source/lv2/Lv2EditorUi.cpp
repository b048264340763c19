#include "lv2/Lv2EditorUi.h"

#include "lv2/Lv2ControlInputs.h"
#include "lv2/Lv2Features.h"
#include "lv2/Lv2ParameterSync.h"
#include "lv2/Lv2PluginInstance.h"
#include "lv2/Lv2PortLayout.h"
#include "plugin/PluginProcessor.h"

#include <lv2/instance-access/instance-access.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Dovrel
{
namespace
{
    bool samePortValue (float a, float b) noexcept
    {
        return std::abs (a - b) <= 1.0e-6f * std::max (1.0f, std::abs (a));
    }

    std::uint64_t bitOf (int index) noexcept
    {
        return std::uint64_t{1} << index;
    }
} // namespace

Lv2EditorUi::Lv2EditorUi (Lv2PluginInstance& pluginInstance, LV2UI_Write_Function writeFunction,
                          LV2UI_Controller hostController, const LV2_Feature* const* features)
    : instance (pluginInstance),
      write (writeFunction),
      controller (hostController),
      hostResize (static_cast<const LV2UI_Resize*> (lv2FeatureData (features, LV2_UI__resize))),
      hostTouch (static_cast<const LV2UI_Touch*> (lv2FeatureData (features, LV2_UI__touch)))
{
    auto& processor = instance.getProcessor();
    for (const auto& p : parameterTable)
        hostValues[(std::size_t) p.index] =
            Lv2PortLayout::toPort (p.index, processor.apvts.getRawParameterValue (p.id)->load());

    const auto parent = (std::uintptr_t) lv2FeatureData (features, LV2_UI__parent);

    instance.getMessageThread().call (
        [this, &processor, parent]
        {
            editor.reset (processor.createEditorIfNeeded());
            if (editor == nullptr)
                return;

            editor->setOpaque (true);
            editor->addToDesktop (0, (void*) parent);
            editor->setVisible (true);
            editor->addComponentListener (this);
            width = editor->getWidth();
            height = editor->getHeight();
            sizeChanged = true;
            widget = (LV2UI_Widget) editor->getWindowHandle();
            processor.addListener (this);
        });
}

Lv2EditorUi::~Lv2EditorUi()
{
    instance.getMessageThread().call (
        [this]
        {
            instance.getProcessor().removeListener (this);
            if (editor != nullptr)
                editor->removeComponentListener (this);
            editor.reset();
        });
}

void Lv2EditorUi::portEvent (std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* data)
{
    const auto index = Lv2PortLayout::parameterOf (port);
    if (index == ParameterIndex::count || format != 0 || size != sizeof (float) || data == nullptr)
        return;

    const auto hostValue = *static_cast<const float*> (data);
    hostValues[(std::size_t) index] = hostValue;

    // A port that never set its parameter holds the host's default while the plug-in
    // runs what a restored state (a session from before the ports) or the editor set:
    // the host is told the value in use, so that its control shows it and its session
    // saves it. A host that sends any other value has a setting of its own, which may
    // not be in the port yet (JUCE's hosting writes its ports only as it runs the
    // plug-in), and keeps it.
    if (!samePortValue (hostValue, Lv2PortLayout::rangeOf (index).defaultValue) ||
        !instance.getControlInputs().holdsItsDefault (index))
        return;
    const auto running =
        Lv2PortLayout::toPort (index, instance.getProcessor().apvts.getRawParameterValue (idOf (index))->load());
    if (samePortValue (running, hostValue))
        return;
    pendingValues[(std::size_t) index] = running;
    pendingWrites.fetch_or (bitOf ((int) index));
}

void Lv2EditorUi::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    // A value the ports set comes back here: the host has it already.
    if (index < 0 || index >= numParameters || instance.getParameterSync().isTellingListeners())
        return;

    const auto parameterIndex = (ParameterIndex) index;
    auto* parameter = instance.getProcessor().apvts.getParameter (idOf (parameterIndex));
    const auto portValue = Lv2PortLayout::toPort (parameterIndex, parameter->convertFrom0to1 (value));

    if (samePortValue (portValue, hostValues[(std::size_t) index]) && (pendingWrites.load() & bitOf (index)) == 0)
        return;

    pendingValues[(std::size_t) index] = portValue;
    pendingWrites.fetch_or (bitOf (index));
}

void Lv2EditorUi::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (index >= 0 && index < numParameters)
        pendingBegins.fetch_or (bitOf (index));
}

void Lv2EditorUi::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (index >= 0 && index < numParameters)
        pendingEnds.fetch_or (bitOf (index));
}

void Lv2EditorUi::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (!wasResized)
        return;
    width = component.getWidth();
    height = component.getHeight();
    sizeChanged = true;
}

int Lv2EditorUi::idle()
{
    // Taken in the reverse order of their making, so that a gesture's end is never
    // handed over before the value that came before it.
    const auto ends = pendingEnds.exchange (0);
    const auto writes = pendingWrites.exchange (0);
    const auto begins = pendingBegins.exchange (0);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto bit = bitOf (i);
        const auto port = Lv2PortLayout::portOf ((ParameterIndex) i);

        if ((begins & bit) != 0 && hostTouch != nullptr)
            hostTouch->touch (hostTouch->handle, port, true);

        if ((writes & bit) != 0)
        {
            const float value = pendingValues[(std::size_t) i];
            hostValues[(std::size_t) i] = value;
            write (controller, port, sizeof (float), 0, &value);
        }

        if ((ends & bit) != 0 && hostTouch != nullptr)
            hostTouch->touch (hostTouch->handle, port, false);
    }

    if (sizeChanged.exchange (false) && hostResize != nullptr)
        hostResize->ui_resize (hostResize->handle, width, height);

    return 0;
}

int Lv2EditorUi::resize (int newWidth, int newHeight)
{
    if (newWidth <= 0 || newHeight <= 0)
        return 1;

    juce::MessageManager::callAsync (
        [safeEditor = juce::Component::SafePointer<juce::Component> (editor.get()), newWidth, newHeight]
        {
            if (safeEditor != nullptr && (safeEditor->getWidth() != newWidth || safeEditor->getHeight() != newHeight))
                safeEditor->setSize (newWidth, newHeight);
        });
    return 0;
}
} // namespace Dovrel
