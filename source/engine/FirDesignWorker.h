#pragma once

#include "dsp/CrossoverFir.h"

#include <atomic>
#include <thread>
#include <vector>

namespace Dovrel
{
/** The thread that designs the linear-phase crossovers' FIRs while audio plays (see
    CrossoverFir).

    The audio thread only writes requests into the filters; it never wakes this
    thread, which would take a system call. So the thread looks for requests
    itself: every millisecond while designs come in, every twenty once it has had
    nothing to do for a while. A request is due one host block or more after it is
    made, and the audio thread goes on with the old FIR as long as a design is late,
    so a late look costs nothing but the delay. */
class FirDesignWorker
{
public:
    FirDesignWorker() = default;
    ~FirDesignWorker();

    /** Starts the thread for these filters, which must outlive it or the next
        stop(). Allocates. */
    void start (std::vector<CrossoverFir*> filters);

    /** Stops the thread and waits for it; a design under way is finished first. */
    void stop();

    /** Holds the thread (for tests that need a design to be late). */
    void setPaused (bool shouldPause) noexcept { paused.store (shouldPause); }

    /** Waits until no filter has a design asked for and not finished: for tests and
        tools between blocks, never on the audio thread. */
    void waitUntilIdle() const;

    bool isRunning() const noexcept { return thread.joinable(); }

private:
    void run();

    std::vector<CrossoverFir*> firs;
    std::thread thread;
    std::atomic<bool> running{false}, paused{false};

    JUCE_DECLARE_NON_COPYABLE (FirDesignWorker)
};
} // namespace Dovrel
