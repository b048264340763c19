#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace Dovrel
{
/** JUCE's message thread inside an LV2 host.

    An LV2 host calls the plug-in from its own threads and runs no JUCE message loop, yet
    the processor's timers, the editor's window and the latency reports need one. This
    thread becomes JUCE's message thread for the library and runs its loop while any
    instance or editor of the plug-in lives; the last one to go stops it. Where JUCE
    already has a message thread in the same library (a program that links the client
    itself, as the tests do), that one serves instead and no thread is started. */
class Lv2MessageThread : private juce::Thread
{
public:
    /** The running message thread, started when none runs. */
    static std::shared_ptr<Lv2MessageThread> acquire();

    ~Lv2MessageThread() override;

    /** Runs a job on the message thread and returns when it has run; at once when
        called there. Never from the audio thread: it waits. */
    void call (const std::function<void()>& job);

private:
    explicit Lv2MessageThread (bool runOwnLoop);
    void run() override;

    const bool ownLoop;
    juce::WaitableEvent ready;
};
} // namespace Dovrel
