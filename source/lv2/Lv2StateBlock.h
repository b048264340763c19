#pragma once

#include <juce_core/juce_core.h>

namespace Dovrel
{
class DovrelAudioProcessor;

/** The plug-in's state as the LV2 state holds it: the processor's state block (every
    parameter, the preset's name and path, the editor's choices) in JUCE's base-64 text,
    under the same key as the LV2 builds before, so that their sessions open as saved. */
class Lv2StateBlock
{
public:
    /** The key's URI after the plug-in's URI. */
    static constexpr const char* keySuffix = ":StateString";

    /** The state as text. The parameters hold the values the engine runs with: a value
        a control port set reaches the processor's own tree only when something else
        changes it. Message thread. */
    static juce::String save (DovrelAudioProcessor& processor);

    /** Restores a state saved by save() or by an earlier build; false when the text is
        no state of this plug-in. Message thread. */
    static bool restore (DovrelAudioProcessor& processor, const juce::String& text);
};
} // namespace Dovrel
