#pragma once

#include <juce_events/juce_events.h>

/** What every target needs once per process: JUCE initialised on this thread, which
    becomes the message thread, and a scratch folder of its own that is removed at
    exit. Created on first use; the fuzzer runs every input on that same thread. */
class FuzzEnvironment
{
public:
    static FuzzEnvironment& get();

    const juce::File& getScratchFolder() const noexcept { return scratchFolder; }

private:
    FuzzEnvironment();
    ~FuzzEnvironment();

    // Never shut down: the targets' own objects live until exit, and JUCE's shutdown
    // would run after the framework's own statics are gone.
    juce::ScopedJuceInitialiser_GUI* juce;
    juce::File scratchFolder;
};
