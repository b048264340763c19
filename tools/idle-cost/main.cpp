// dovrel-idle-cost: what prepared, idle instances of the plug-in cost a process.
//
// Hosts many DovrelAudioProcessor objects in one process, as a session with that many
// loaded and stopped instances does, with a running message loop (for the plug-in's
// timers), and reports, for 16 and 64 instances in the IIR and the linear-phase mode:
// the CPU time used above the same process with no instance (getrusage over a span of
// seconds), the threads each instance adds (/proc/self/task), and how long one
// prepareToPlay() round over all of them takes. The processor is hosted directly,
// without a plug-in wrapper: the wrapper adds nothing that runs while a session stands
// still. The message loop blocks while it has nothing to do, as a host's does (JUCE's
// runDispatchLoopUntil() polls every millisecond instead, which would cost more than
// the instances); the measuring runs on a thread of its own that only sleeps while
// it measures. Usage: dovrel-idle-cost [seconds per measurement, default 10]
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace
{
int countThreads()
{
    int count = 0;
    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir (dir);
    }
    return count;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Runs a job on the message thread and waits for it. */
template <typename Job> void onMessageThread (Job&& job)
{
    juce::MessageManager::getInstance()->callFunctionOnMessageThread (
        [] (void* context) -> void*
        {
            (*static_cast<Job*> (context))();
            return nullptr;
        },
        &job);
}

/** The share of one core the process uses while the measuring thread sleeps for seconds. */
double coreShareWhileIdle (double seconds)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto cpuStart = cpuSeconds();
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    return (cpuSeconds() - cpuStart) / wall;
}

struct Figures
{
    double coreShare = 0.0, threadsPerInstance = 0.0, prepareMilliseconds = 0.0;
};

Figures measure (int numInstances, bool linearPhase, double seconds, double emptyShare, int emptyThreads)
{
    std::vector<std::unique_ptr<Dovrel::DovrelAudioProcessor>> instances;
    Figures figures;

    onMessageThread (
        [&]
        {
            for (int i = 0; i < numInstances; ++i)
            {
                auto processor = std::make_unique<Dovrel::DovrelAudioProcessor>();
                processor->setPlayConfigDetails (2, 2, 48000.0, 512);
                if (auto* parameter = processor->apvts.getParameter ("linearPhase"))
                    parameter->setValueNotifyingHost (linearPhase ? 1.0f : 0.0f);
                instances.push_back (std::move (processor));
            }

            const auto prepareStart = std::chrono::steady_clock::now();
            for (auto& processor : instances)
                processor->prepareToPlay (48000.0, 512);
            figures.prepareMilliseconds =
                std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - prepareStart).count();
        });

    // One block each, as a host runs before it stops the transport (from a thread of
    // the host's, as its audio thread would).
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (auto& processor : instances)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    // Settle: what a prepare or a block started ends its busy spell first.
    std::this_thread::sleep_for (std::chrono::seconds (1));

    figures.threadsPerInstance = (double) (countThreads() - emptyThreads) / (double) numInstances;
    figures.coreShare = coreShareWhileIdle (seconds) - emptyShare;

    onMessageThread (
        [&]
        {
            for (auto& processor : instances)
                processor->releaseResources();
            instances.clear();
        });
    return figures;
}

void measureAll (double seconds)
{
    const auto emptyThreads = countThreads();
    const auto emptyShare = coreShareWhileIdle (seconds);
    std::printf ("empty host: %.3f %% of a core, %d threads\n", 100.0 * emptyShare, emptyThreads);
    std::printf ("%-10s %-13s %16s %20s %18s\n", "instances", "mode", "% core above", "threads/instance",
                 "prepare round ms");

    for (auto linearPhase : {false, true})
        for (auto count : {16, 64})
        {
            const auto figures = measure (count, linearPhase, seconds, emptyShare, emptyThreads);
            std::printf ("%-10d %-13s %16.3f %20.3f %18.1f\n", count, linearPhase ? "linear-phase" : "IIR",
                         100.0 * figures.coreShare, figures.threadsPerInstance, figures.prepareMilliseconds);
            std::fflush (stdout);
        }
}
} // namespace

int main (int argc, char* argv[])
{
    const auto seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    juce::ScopedJuceInitialiser_GUI juce;
    auto* messageManager = juce::MessageManager::getInstance();

    // The measuring thread counts itself in the empty host's threads.
    std::thread measuring (
        [&]
        {
            measureAll (seconds);
            messageManager->stopDispatchLoop();
        });

    messageManager->runDispatchLoop();
    measuring.join();
    return 0;
}
