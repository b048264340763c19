// dovrel-idle-cost: what prepared, idle instances of the plug-in cost a process.
//
// Hosts many DovrelAudioProcessor objects in one process, as a session with that many
// loaded and stopped instances does, with a running message loop (for the plug-in's
// timers), and reports, for 16 and 64 instances in the IIR and the linear-phase mode:
// the CPU time used above the same process with no instance (getrusage over a span of
// seconds), the threads each instance adds (/proc/self/task), and how long one
// prepareToPlay() round over all of them takes. The processor is hosted directly,
// without a plug-in wrapper: the wrapper adds nothing that runs while a session stands
// still. Usage: dovrel-idle-cost [seconds per measurement, default 10]
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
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

/** The share of one core the process uses while its message loop runs for seconds. */
double coreShareWhileIdle (double seconds)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto cpuStart = cpuSeconds();
    juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));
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
    for (int i = 0; i < numInstances; ++i)
    {
        auto processor = std::make_unique<Dovrel::DovrelAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, 48000.0, 512);
        if (auto* parameter = processor->apvts.getParameter ("linearPhase"))
            parameter->setValueNotifyingHost (linearPhase ? 1.0f : 0.0f);
        instances.push_back (std::move (processor));
    }

    Figures figures;
    const auto prepareStart = std::chrono::steady_clock::now();
    for (auto& processor : instances)
        processor->prepareToPlay (48000.0, 512);
    figures.prepareMilliseconds =
        std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - prepareStart).count();

    // One block each, as a host runs before it stops the transport.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (auto& processor : instances)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    // Settle: what a prepare or a block started ends its busy spell first.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    figures.threadsPerInstance = (double) (countThreads() - emptyThreads) / (double) numInstances;
    figures.coreShare = coreShareWhileIdle (seconds) - emptyShare;

    for (auto& processor : instances)
        processor->releaseResources();
    instances.clear();
    return figures;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    juce::ScopedJuceInitialiser_GUI juce;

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

    return 0;
}
