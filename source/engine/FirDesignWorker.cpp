/*
 * Runs one thread per worker that keeps polling its filters and designs any FIR they have asked
 * for. It sleeps 1 ms between looks within half a second of the last design, and 20 ms after that.
 * start() ends any earlier thread before it takes new filters; stop() clears the flag and joins,
 * so a design under way is finished.
 */
#include "engine/FirDesignWorker.h"

#include <chrono>

namespace Dovrel
{
FirDesignWorker::~FirDesignWorker()
{
    stop();
}

void FirDesignWorker::start (std::vector<CrossoverFir*> filters)
{
    stop();
    firs = std::move (filters);
    running.store (true);
    thread = std::thread ([this] { run(); });
}

void FirDesignWorker::stop()
{
    running.store (false);
    if (thread.joinable())
        thread.join();
}

void FirDesignWorker::run()
{
    using Clock = std::chrono::steady_clock;
    // An hour back, so the first looks already run at the resting 20 ms pace.
    auto lastDesign = Clock::now() - std::chrono::hours (1);

    while (running.load())
    {
        auto designed = false;
        if (!paused.load())
            for (auto* fir : firs)
                designed = fir->designRequested() || designed;

        if (designed)
        {
            lastDesign = Clock::now();
            continue;
        }

        const auto busy = Clock::now() - lastDesign < std::chrono::milliseconds (500);
        std::this_thread::sleep_for (std::chrono::milliseconds (busy ? 1 : 20));
    }
}

void FirDesignWorker::waitUntilIdle() const
{
    const auto pending = [this]
    {
        for (auto* fir : firs)
            if (fir->isDesignPending())
                return true;
        return false;
    };

    // Also returns once the thread has stopped or is paused, since no design would then arrive.
    while (running.load() && !paused.load() && pending())
        std::this_thread::sleep_for (std::chrono::microseconds (100));
}
} // namespace Dovrel
