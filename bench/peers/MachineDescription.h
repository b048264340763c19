#pragma once

#include <juce_core/juce_core.h>

/** Names the machine a measurement ran on, for the line under the table. */
struct MachineDescription
{
    /** The processor's "model name" from /proc/cpuinfo, or "unknown CPU". */
    static juce::String cpuModel();

    /** Today's date as YYYY-MM-DD. */
    static juce::String today();
};
