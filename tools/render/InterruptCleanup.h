#pragma once

#include <juce_core/juce_core.h>

/** Removes the half-written temporary output when the user interrupts a render
    (Ctrl-C, SIGTERM), which would otherwise be left beside the output. One file at a time. */
class InterruptCleanup
{
public:
    /** Installs the handlers for SIGINT, SIGTERM and SIGHUP. */
    static void install();

    static void watch (const juce::File& temporaryFile);
    static void forget();
};
