/*
 * A command-line benchmark that times our VST3 in each mode, and any installed peer LV2
 * compressors, on the same generated stereo material. main parses the options, builds the material
 * and one shared ProcessTimer, and loads every subject; a failed load becomes a row that carries
 * its reason. It then prepares and warms the subjects and runs interleaved rounds that keep each
 * subject's best figures. Finally it prints a markdown table with a machine footnote, releases the
 * plug-ins, and exits with 1 unless every one of our modes gave finite timed output.
 */
#include "DovrelMode.h"
#include "HostedParameters.h"
#include "MachineDescription.h"
#include "PeerBenchOptions.h"
#include "PeerPlugin.h"
#include "PluginLoader.h"
#include "ProcessTimer.h"
#include "ResultTable.h"

#include "../support/MusicLikeSignal.h"

#include <iostream>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double warmUpSeconds = 2.0;

std::vector<BenchSubject> loadSubjects (PluginLoader& loader, const PeerBenchOptions& options)
{
    std::vector<BenchSubject> subjects;

    for (const auto& mode : DovrelMode::all())
    {
        // Aggregate initialisation fills name, origin and isOurs; a failed load leaves plugin null
        // with the reason in problem, and the row is still kept.
        BenchSubject subject{"Dovrel VX, " + mode.name, "this build, VST3", true};
        subject.plugin = loader.loadVst3 (options.vst3, subject.problem);

        // The settings are applied in order and stop at the first one that fails; its reason then
        // takes the place of the figures in the table.
        for (const auto& [id, text] : mode.settings)
            if (subject.plugin != nullptr && subject.problem.isEmpty())
                HostedParameters::setText (*subject.plugin, id, text, subject.problem);

        subjects.push_back (std::move (subject));
    }

    for (const auto& peer : PeerPlugin::all())
    {
        // The package name goes first in origin because printMissingPeers later cuts it back out
        // at the first comma.
        BenchSubject subject{peer.name, peer.debianPackage + ", LV2", false};
        subject.plugin = loader.loadLv2 (peer.lv2Uri, subject.problem);
        subjects.push_back (std::move (subject));
    }

    return subjects;
}

// Prepared as a DAW prepares them, then run a little so that the modes set above
// are in force and the first blocks' one-off work is out of the way.
void prepare (std::vector<BenchSubject>& subjects, ProcessTimer& timer)
{
    for (auto& subject : subjects)
    {
        // Subjects that failed to load or to take their mode are never prepared or run.
        if (!subject.hasFigures())
            continue;

        subject.plugin->prepareToPlay (sampleRate, blockSize);
        timer.warmUp (*subject.plugin, warmUpSeconds);
    }

    // Latency changes reach the host through the message loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

// Rounds interleave the subjects, each round starting one further along, so that a
// disturbance on the machine is spread across them rather than landing on one.
void measure (std::vector<BenchSubject>& subjects, ProcessTimer& timer, int rounds, bool verbose)
{
    const juce::ScopedNoDenormals noDenormals; // as a DAW's audio thread runs
    const auto count = (int) subjects.size();

    for (int round = 0; round < rounds; ++round)
    {
        if (verbose)
            std::cout << "round " << round + 1 << " of " << rounds << std::endl;

        // The index is (round + k) % count: with three subjects, round 0 runs 0, 1, 2, round 1
        // runs 1, 2, 0 and round 2 runs 2, 0, 1.
        for (int k = 0; k < count; ++k)
            if (auto& subject = subjects[(size_t) ((round + k) % count)]; subject.hasFigures())
                subject.best.keepBest (timer.run (*subject.plugin));
    }
}

void printMissingPeers (const std::vector<BenchSubject>& subjects)
{
    juce::StringArray packages;
    // Only peers whose LV2 URI matched no installed bundle are listed; other load failures need
    // more than a package install.
    for (const auto& subject : subjects)
        if (!subject.isOurs && subject.problem == PluginLoader::notInstalled)
            packages.add (subject.origin.upToFirstOccurrenceOf (",", false, false));

    if (!packages.isEmpty())
        std::cout << "Peers not installed are skipped; to time them too: sudo apt-get install "
                  << packages.joinIntoString (" ") << std::endl;
}

bool oursAllMeasured (const std::vector<BenchSubject>& subjects)
{
    // A mode that failed to load, failed to take its settings, or produced NaN or infinity makes
    // the whole run fail.
    for (const auto& subject : subjects)
        if (subject.isOurs && !(subject.hasFigures() && subject.best.finiteOutput))
            return false;

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = PeerBenchOptions::parse (arguments, error);

    // Help goes to stdout with exit code 0; a parse error prints its reason and the usage to
    // stderr with exit code 2.
    if (!options || options->helpOnly)
    {
        if (!options)
            std::cerr << "dovrel_peer_bench: " << error << "\n\n";
        (options ? std::cout : std::cerr) << PeerBenchOptions::usage();
        return options ? 0 : 2;
    }

    const auto verbose = !options->markdownOnly;
    // Gives the message manager that prepare's dispatch loop needs; it is declared before the
    // loader and the subjects, so it outlives them.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto material = makeMusicLikeSignal (sampleRate, options->seconds);
    // The timer holds a reference to material, which lives until main returns.
    ProcessTimer timer (material, blockSize);

    PluginLoader loader (sampleRate, blockSize);
    auto subjects = loadSubjects (loader, *options);
    prepare (subjects, timer);

    if (verbose)
        for (const auto& subject : subjects)
            std::cout << subject.name << " (" << subject.origin << "): "
                      << (subject.hasFigures()
                              ? "latency " + juce::String (subject.plugin->getLatencySamples()) + " samples"
                              : subject.problem)
                      << std::endl;

    if (verbose)
        printMissingPeers (subjects);

    measure (subjects, timer, options->rounds, verbose);

    if (verbose)
        std::cout << "\n";

    std::cout << ResultTable::toMarkdown (subjects, options->seconds) << "\n\n"
              << "Measured " << MachineDescription::today() << " on " << MachineDescription::cpuModel()
              << ", one thread: " << juce::String (options->seconds, 1) << " s of music-like stereo at 44.1 kHz in "
              << blockSize << "-sample blocks, processBlock time only, "
              << (options->rounds == 1 ? juce::String ("one round.")
                                       : "best of " + juce::String (options->rounds) + " interleaved rounds.")
              << std::endl;

    // Resources are released here; the plug-ins themselves are destroyed before the loader when
    // main returns, in reverse order of declaration.
    for (auto& subject : subjects)
        if (subject.plugin != nullptr)
            subject.plugin->releaseResources();

    return oursAllMeasured (subjects) ? 0 : 1;
}
