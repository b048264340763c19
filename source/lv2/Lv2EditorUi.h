#pragma once

#include "parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <array>
#include <atomic>
#include <memory>

namespace Dovrel
{
class Lv2PluginInstance;

/** The plug-in's editor as an LV2 X11 UI, in the host's parent window.

    It reaches the processor through the host's instance access and runs on the message
    thread like the rest of JUCE. What the editor changes goes to the host's ports
    through the host's write function, wrapped in touch gestures, so that the host's
    controls, automation and saved session follow; the host may only be called from its
    UI thread, so the changes wait there for the host's next idle call. The host's port
    values reach the editor through the plug-in, which takes them in its next cycle. */
class Lv2EditorUi : private juce::AudioProcessorListener, private juce::ComponentListener
{
public:
    Lv2EditorUi (Lv2PluginInstance& instance, LV2UI_Write_Function write, LV2UI_Controller controller,
                 const LV2_Feature* const* features);
    ~Lv2EditorUi() override;

    /** The editor's X window. */
    LV2UI_Widget getWidget() const noexcept { return widget; }

    /** A port value from the host. Host UI thread. */
    void portEvent (std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* data);
    /** Hands the editor's changes and size to the host. Host UI thread. */
    int idle();
    /** The host resized the editor's window. Host UI thread. */
    int resize (int width, int height);

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    static constexpr std::size_t count = (std::size_t) numParameters;

    Lv2PluginInstance& instance;
    const LV2UI_Write_Function write;
    const LV2UI_Controller controller;
    const LV2UI_Resize* hostResize = nullptr;
    const LV2UI_Touch* hostTouch = nullptr;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    LV2UI_Widget widget = nullptr;

    // Filled on the message thread, emptied in idle().
    std::array<std::atomic<float>, count> pendingValues{};
    std::atomic<std::uint64_t> pendingWrites{0}, pendingBegins{0}, pendingEnds{0};
    std::atomic<bool> sizeChanged{false};
    std::atomic<int> width{0}, height{0};

    // The value each port holds in the host, as far as the editor knows.
    std::array<std::atomic<float>, count> hostValues{};
};
} // namespace Dovrel
