// The LV2 entry points: the plug-in's and the editor's descriptors, whose C callbacks
// hand each call to its Lv2PluginInstance or Lv2EditorUi.

#include "lv2/Lv2EditorUi.h"
#include "lv2/Lv2PluginInstance.h"

#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <cstring>

#ifndef DOVREL_LV2_URI
#error "DOVREL_LV2_URI names the plug-in"
#endif

// Named, so that the callbacks' plain names meet nothing when files are compiled together.
namespace Dovrel::Lv2EntryPoints
{

// The host's LV2_Handle is the raw pointer that instantiate released, so casting it back recovers
// the instance; every plug-in callback below goes through here.
Lv2PluginInstance& pluginOf (LV2_Handle handle)
{
    return *static_cast<Lv2PluginInstance*> (handle);
}

Lv2EditorUi& editorOf (LV2UI_Handle handle)
{
    return *static_cast<Lv2EditorUi*> (handle);
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    // Ownership passes to the host here and comes back in cleanup; a null from create, as for a
    // sample rate of zero, tells the host that instantiation failed.
    return Lv2PluginInstance::create (sampleRate, DOVREL_LV2_URI, features).release();
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    pluginOf (handle).connectPort (port, data);
}

void activate (LV2_Handle handle)
{
    pluginOf (handle).activate();
}

void run (LV2_Handle handle, uint32_t numSamples)
{
    pluginOf (handle).run (numSamples);
}

void deactivate (LV2_Handle handle)
{
    pluginOf (handle).deactivate();
}

void cleanup (LV2_Handle handle)
{
    // Deleting the instance runs its destructor, which tears the processor down on the message
    // thread and drops this instance's share of that thread.
    delete &pluginOf (handle);
}

LV2_State_Status save (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                       const LV2_Feature* const*)
{
    return pluginOf (handle).save (store, state);
}

LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                          const LV2_Feature* const*)
{
    return pluginOf (handle).restore (retrieve, state);
}

const void* extensionData (const char* uri)
{
    // Static, so the pointer handed to the host stays valid for the library's lifetime; state is
    // the only extension answered, and any other URI gets null.
    static const LV2_State_Interface state{save, restore};
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    return nullptr;
}

const LV2_Descriptor pluginDescriptor{DOVREL_LV2_URI, instantiate, connectPort,  activate, run,
                                      deactivate,     cleanup,     extensionData};

LV2UI_Handle instantiateEditor (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                                LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // The instance-access feature carries the plug-in's LV2_Handle, which is the Lv2PluginInstance
    // pointer; were it listed twice, the last entry would win.
    LV2_Handle plugin = nullptr;
    if (features != nullptr)
        for (auto* const* f = features; *f != nullptr; ++f)
            if (std::strcmp ((*f)->URI, "http://lv2plug.in/ns/ext/instance-access") == 0)
                plugin = (*f)->data;

    // Returning null tells the host the editor could not be made; without the plug-in instance
    // there is nothing to edit.
    if (plugin == nullptr || write == nullptr || widget == nullptr)
        return nullptr;

    // Held in a unique_ptr so that the early return below deletes the editor.
    auto editor = std::make_unique<Lv2EditorUi> (pluginOf (plugin), write, controller, features);
    if (editor->getWidget() == nullptr)
        return nullptr;

    *widget = editor->getWidget();
    return editor.release();
}

void cleanupEditor (LV2UI_Handle handle)
{
    delete &editorOf (handle);
}

void editorPortEvent (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* data)
{
    editorOf (handle).portEvent (port, size, format, data);
}

int editorIdle (LV2UI_Handle handle)
{
    return editorOf (handle).idle();
}

int editorResize (LV2UI_Feature_Handle handle, int width, int height)
{
    return editorOf (handle).resize (width, height);
}

const void* editorExtensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idle{editorIdle};
    static const LV2UI_Resize resize{nullptr, editorResize};
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;
    return nullptr;
}

// Its URI is the plug-in's followed by "#editor", the same string Lv2Turtle::editorUri writes into
// the Turtle files.
const LV2UI_Descriptor editorDescriptor{DOVREL_LV2_URI "#editor", instantiateEditor, cleanupEditor, editorPortEvent,
                                        editorExtensionData};
} // namespace Dovrel::Lv2EntryPoints

// One plug-in and one editor per library: the host asks with rising indexes and stops at the first
// null.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &Dovrel::Lv2EntryPoints::pluginDescriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &Dovrel::Lv2EntryPoints::editorDescriptor : nullptr;
}
