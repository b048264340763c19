/*
 * Keeps one JUCE message thread for all instances and editors. acquire() hands out shared owners
 * and finds a live one again through a weak pointer. It starts a thread of its own only when JUCE
 * has no message manager yet. call() runs a job on that thread and waits for it.
 */
#include "lv2/Lv2MessageThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace Dovrel
{
std::shared_ptr<Lv2MessageThread> Lv2MessageThread::acquire()
{
    // One loop for the whole library, however many instances a host makes: the entry
    // points are plain C functions, so the shared thread can only live here.
    static std::mutex mutex;
    static std::weak_ptr<Lv2MessageThread> running;

    const std::lock_guard<std::mutex> lock (mutex);
    if (auto thread = running.lock())
        return thread;

    const auto hasMessageThread = juce::MessageManager::getInstanceWithoutCreating() != nullptr;
    std::shared_ptr<Lv2MessageThread> thread (new Lv2MessageThread (!hasMessageThread));
    running = thread;
    return thread;
}

Lv2MessageThread::Lv2MessageThread (bool runOwnLoop) : juce::Thread ("Dovrel VX messages"), ownLoop (runOwnLoop)
{
    if (!ownLoop)
        return;

    startThread();
    // Waits until run() has made itself the message thread, so a call() right after acquire()
    // already has one to run on.
    ready.wait (-1);
}

Lv2MessageThread::~Lv2MessageThread()
{
    if (ownLoop)
        stopThread (10000);
}

void Lv2MessageThread::run()
{
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    ready.signal();

    // Dispatches in 20 ms slices so that the exit request from stopThread is seen soon after it is
    // made.
    while (!threadShouldExit())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    juce::shutdownJuce_GUI();
}

void Lv2MessageThread::call (const std::function<void()>& job)
{
    auto* messageManager = juce::MessageManager::getInstance();
    if (messageManager->isThisTheMessageThread())
    {
        job();
        return;
    }

    messageManager->callFunctionOnMessageThread (
        [] (void* argument) -> void*
        {
            (*static_cast<const std::function<void()>*> (argument))();
            return nullptr;
        },
        const_cast<std::function<void()>*> (&job));
}
} // namespace Dovrel
