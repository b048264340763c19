#include "HostedParameters.h"
#include "PluginLoader.h"

#include <fstream>
#include <iostream>
#include <string>

// Memory per prepared instance of the built VST3, measured from outside as a host
// meets it: the process's resident memory with one instance loaded (the library and
// JUCE's hosting in place), then with `count` more, each prepared and run for a
// second of noise in the mode, divided by `count`. One mode and rate per run: memory
// a process has once used is not always given back, so each run starts afresh
// (scripts/bench-memory.sh runs them all).
//
// Usage: dovrel_instance_memory --rate HZ [--linear-phase] [--instances N] [--vst3 PATH]
namespace
{
constexpr int blockSize = 512;

/** Resident memory of this process, in bytes (Linux). */
double residentBytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) * 1024.0;
    return 0.0;
}

/** Runs the message loop a while: prepared instances design their filters and report
    their latency there and on their own threads. */
void settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
}

void runASecond (juce::AudioPluginInstance& plugin, double rate)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    for (int done = 0; done < (int) rate; done += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                block.setSample (c, n, 0.25f * (random.nextFloat() - 0.5f));
        plugin.processBlock (block, midi);
    }
}

std::unique_ptr<juce::AudioPluginInstance> load (PluginLoader& loader, const juce::File& bundle, bool linearPhase,
                                                 double rate)
{
    juce::String problem;
    auto plugin = loader.loadVst3 (bundle, problem);
    if (plugin != nullptr && linearPhase)
        HostedParameters::setText (*plugin, "linearPhase", "On", problem);
    if (plugin == nullptr || problem.isNotEmpty())
    {
        std::cerr << "dovrel_instance_memory: " << problem << "\n";
        return {};
    }
    plugin->prepareToPlay (rate, blockSize);
    runASecond (*plugin, rate);
    return plugin;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    double rate = 48000.0;
    bool linearPhase = false;
    int count = 8;
    juce::File bundle (DOVREL_VST3_BUNDLE);

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto hasValue = i + 1 < argc;
        if (arg == "--rate" && hasValue)
            rate = std::atof (argv[++i]);
        else if (arg == "--instances" && hasValue)
            count = std::atoi (argv[++i]);
        else if (arg == "--vst3" && hasValue)
            bundle = juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]));
        else if (arg == "--linear-phase")
            linearPhase = true;
        else
        {
            std::cerr << "Usage: dovrel_instance_memory --rate HZ [--linear-phase] [--instances N] [--vst3 PATH]\n";
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    if (rate < 8000.0 || rate > 768000.0 || count < 1)
    {
        std::cerr << "dovrel_instance_memory: a rate of 8000 to 768000 Hz and at least one instance, please\n";
        return 2;
    }

    PluginLoader loader (rate, blockSize);
    auto first = load (loader, bundle, linearPhase, rate);
    if (first == nullptr)
        return 1;
    settle();

    const auto before = residentBytes();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < count; ++i)
    {
        instances.push_back (load (loader, bundle, linearPhase, rate));
        if (instances.back() == nullptr)
            return 1;
    }
    settle();
    const auto after = residentBytes();

    std::cout << (linearPhase ? "linear phase" : "IIR") << "\t" << rate << "\t"
              << juce::String ((after - before) / count / 1.0e6, 2) << " MB\n";
    return 0;
}
