/*
 * Runs a smoke check on several simultaneous instances of one plug-in description, posting each
 * result to a SmokeReport. run() fixes the order: load all instances, prepare them with known
 * level settings, open their editors, render audio on a separate thread while this thread pumps
 * the message loop with editors still up, close the editors, then compare measured levels and
 * round-trip changed settings through saved state into fresh instances. The instances vector is
 * shared by every step and released in the destructor. The test signal is a pure function of
 * sample index, so reference input is recomputed rather than stored.
 */
#include "InstanceSmokeCheck.h"

#include "DesktopCheck.h"
#include "MessagePolling.h"

#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>
#include <utility>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;
// 188 blocks of 512 samples is 96256 samples, just over two seconds at 48 kHz; the first 24000
// samples (half a second) are left out of the level measurement.
constexpr int blocksOfAudio = 188; // two seconds
constexpr juce::int64 settleSamples = 24000;

// Settings with a known answer: at depth 0 the dynamics leave the level alone and the
// bands sum to a flat magnitude, so the output is the input times In and Out: -3 dB
// and +6 dB on their -32 ... +32 dB ranges, +3 dB in all.
constexpr std::pair<const char*, float> levelSettings[] = {
    {"Depth", 0.0f},
    {"In", (32.0f - 3.0f) / 64.0f},
    {"Out", (32.0f + 6.0f) / 64.0f},
};
constexpr double expectedGainDb = 3.0;
constexpr double gainToleranceDb = 0.1;

// Turns a sum of squares over a sample count into dB RMS; a count of zero is divided as one, so an
// empty measurement gives the -200 dB floor instead of a division by zero.
double decibels (double squares, juce::int64 samples)
{
    return juce::Decibels::gainToDecibels (std::sqrt (squares / (double) juce::jmax ((juce::int64) 1, samples)),
                                           -200.0);
}
} // namespace

InstanceSmokeCheck::InstanceSmokeCheck (juce::AudioPluginFormat& formatToUse,
                                        const juce::PluginDescription& descriptionToUse, SmokeReport& reportToUse)
    : format (formatToUse),
      description (descriptionToUse),
      report (reportToUse),
      label (descriptionToUse.pluginFormatName)
{
}

// Resources are released before the instances are destroyed, and the short pump lets messages they
// queued run while the message loop is still served.
InstanceSmokeCheck::~InstanceSmokeCheck()
{
    for (auto& instance : instances)
        instance->releaseResources();
    instances.clear();
    pumpMessages (50);
}

void InstanceSmokeCheck::run (int numberOfInstances)
{
    // A failed load ends the run, but instances loaded before the failure stay in the vector and
    // are released by the destructor.
    if (!load (numberOfInstances))
        return;

    prepare();
    auto editors = openEditors();
    const auto levels = processWhileTheMessageLoopRuns();
    closeEditors (editors);
    checkLevels (levels);
    restoreStates();
}

InstanceSmokeCheck::Instance InstanceSmokeCheck::create (juce::String& error) const
{
    return format.createInstanceFromDescription (description, sampleRate, blockSize, error);
}

bool InstanceSmokeCheck::load (int count)
{
    juce::String error;
    for (int i = 0; i < count; ++i)
    {
        auto instance = create (error);
        // The load check fails on the first instance that will not load, naming it by its 1-based
        // number.
        if (instance == nullptr)
            return report.check (false, label + ": instance " + juce::String (i + 1) + " did not load: " + error);
        instances.push_back (std::move (instance));
    }
    return report.check (true, label + ": " + juce::String (count) + " instances loaded and alive at once");
}

void InstanceSmokeCheck::prepare()
{
    int set = 0;
    juce::String missing;
    for (auto& instance : instances)
    {
        instance->enableAllBuses();
        instance->prepareToPlay (sampleRate, blockSize);

        for (const auto& [name, value] : levelSettings)
            if (auto* p = parameter (*instance, name))
            {
                p->setValueNotifyingHost (value);
                ++set;
            }
            else
                missing = name;
    }
    // Every instance must accept all three settings, e.g. 4 instances need 12 successful sets;
    // missing keeps only the last name not found.
    const auto wanted = (int) (instances.size() * std::size (levelSettings));
    report.check (set == wanted, label + ": Depth, In and Out set in every instance" +
                                     (missing.isEmpty() ? juce::String() : " (no parameter \"" + missing + "\")"));
    // Latency changes reach the host asynchronously, as between a DAW's message loop turns.
    pumpMessages (100);
}

InstanceSmokeCheck::Editors InstanceSmokeCheck::openEditors()
{
    Editors editors;
    int opened = 0;
    juce::String sizes;

    // Without a usable desktop one failed check is reported and an empty list is returned, so no
    // windows are attempted.
    if (const auto problem = desktopProblem(); !problem.empty())
    {
        report.check (false, label + ": editors cannot open: " + juce::String (problem));
        return editors;
    }

    for (size_t i = 0; i < instances.size(); ++i)
    {
        auto& instance = *instances[i];
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.hasEditor() ? instance.createEditorIfNeeded()
                                                                                 : nullptr);
        // Without an editor of its own a plug-in shows through the host's generic one.
        if (editor == nullptr || dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()) != nullptr)
        {
            report.check (false, label + ": instance " + juce::String (i + 1) + " has no editor of its own");
            // A null entry is kept so the list stays one per instance in the same order as
            // instances.
            editors.push_back (nullptr);
            continue;
        }

        // Windows are staggered by 30 pixels each, instance 2 at (70, 70), so they do not sit
        // exactly on top of one another.
        editor->setTopLeftPosition (40 + 30 * (int) i, 40 + 30 * (int) i);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        editors.push_back (std::move (editor));
    }

    // Recounts from zero on every call; an editor counts only if it is showing with a non-empty
    // size, and sizes ends up holding the last counted editor's width and height.
    const auto countOpen = [&]
    {
        opened = 0;
        for (auto& editor : editors)
            if (editor != nullptr && editor->isShowing() && !editor->getLocalBounds().isEmpty())
            {
                ++opened;
                sizes = juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight());
            }
        return opened == (int) instances.size();
    };
    // Windows appear when the X server and the window manager get to them: waited for,
    // with a ceiling of seconds, rather than given a fixed time.
    const auto openAfterMs = MessagePolling::pumpUntil (countOpen, 20000, 20);
    // Called once more so that opened and sizes reflect the final state for the report, whatever
    // pumpUntil's last poll saw.
    countOpen();

    report.check (opened == (int) instances.size(),
                  label + ": " + juce::String (opened) + " of " + juce::String ((int) instances.size()) +
                      " editors open on the display at once (" + sizes + ")" +
                      (openAfterMs >= 0.0 ? ", all open after " + juce::String ((int) openAfterMs) + " ms"
                                          : juce::String (", still not all after 20 s")));
    return editors;
}

void InstanceSmokeCheck::closeEditors (Editors& editors)
{
    // As a DAW closes a plug-in window: the editor goes while its window still exists.
    for (auto& editor : editors)
        editor.reset();
    // The pump gives the plug-ins time to process the editor deletions before each instance's
    // active editor is checked.
    pumpMessages (200);

    int closed = 0;
    for (auto& instance : instances)
        closed += instance->getActiveEditor() == nullptr ? 1 : 0;
    report.check (closed == (int) instances.size(), label + ": editors closed while their windows were up");
}

std::vector<InstanceSmokeCheck::Levels> InstanceSmokeCheck::processWhileTheMessageLoopRuns()
{
    // One Levels entry per instance, written only by the audio thread and read here only after
    // join().
    std::vector<Levels> levels (instances.size());
    std::vector<int> latencies;
    // Latencies are read before the thread starts, so the measurement uses the values present
    // after prepare's pump.
    for (auto& instance : instances)
        latencies.push_back (instance->getLatencySamples());

    std::atomic<bool> finished{false};
    std::thread audioThread (
        [&]
        {
            // One buffer is shared by all instances and refilled before each processBlock, since
            // processing overwrites it in place.
            juce::AudioBuffer<float> buffer (channels, blockSize);
            juce::MidiBuffer midi;
            for (int block = 0; block < blocksOfAudio; ++block)
                for (size_t i = 0; i < instances.size(); ++i)
                {
                    const auto start = (juce::int64) block * blockSize;
                    fillTestSignal (buffer, start);
                    instances[i]->processBlock (buffer, midi);

                    for (int n = 0; n < blockSize; ++n)
                    {
                        const auto index = start + n;
                        // Output at index is compared with input at index minus the instance's
                        // latency; with a latency of 256, the first measured sample is 24256,
                        // paired with input sample 24000.
                        if (index < settleSamples + latencies[i])
                            continue;
                        for (int c = 0; c < channels; ++c)
                        {
                            const auto out = (double) buffer.getSample (c, n);
                            const auto in = (double) testSignal (c, index - latencies[i]);
                            levels[i].finite = levels[i].finite && std::isfinite (out);
                            levels[i].outputSquares += out * out;
                            levels[i].inputSquares += in * in;
                            // The count goes up once per channel, so samples is frames times
                            // channels, and input and output squares cover the same count.
                            ++levels[i].samples;
                        }
                    }
                }
            finished = true;
        });

    // The message loop keeps running in 20 ms slices for as long as audio is rendered, so audio
    // and message-thread work overlap as they do in a DAW.
    while (!finished)
        pumpMessages (20);
    audioThread.join();

    // Only the first instance's latency is reported.
    report.note ("latency " + juce::String (latencies.empty() ? 0 : latencies.front()) + " samples at " +
                 juce::String ((int) sampleRate) + " Hz");
    return levels;
}

void InstanceSmokeCheck::checkLevels (const std::vector<Levels>& levels)
{
    int finite = 0;
    int passing = 0;
    juce::String measured;

    for (const auto& level : levels)
    {
        const auto in = decibels (level.inputSquares, level.samples);
        const auto out = decibels (level.outputSquares, level.samples);
        finite += level.finite ? 1 : 0;
        // An instance passes only with finite output and a measured gain within 0.1 dB of 3 dB,
        // e.g. in -10.00 dB and out -7.05 dB gives 2.95 dB and passes.
        passing += level.finite && std::abs (out - in - expectedGainDb) < gainToleranceDb ? 1 : 0;
        // Holds only the last instance's levels for the report text.
        measured = "in " + juce::String (in, 2) + " dB, out " + juce::String (out, 2) + " dB RMS";
    }

    const auto count = juce::String ((int) levels.size());
    report.check (finite == (int) levels.size(), label + ": output of all " + count + " instances finite");
    report.check (passing == (int) levels.size(), label + ": audio " + juce::String (expectedGainDb, 1) +
                                                      " dB louder within " + juce::String (gainToleranceDb, 1) +
                                                      " dB in all " + count + " instances (" + measured + ")");
}

void InstanceSmokeCheck::restoreStates()
{
    int restored = 0;
    juce::String problem;

    for (size_t i = 0; i < instances.size(); ++i)
    {
        auto& original = *instances[i];
        // A different setting per instance, so that no instance can pass with another's state.
        const std::pair<const char*, float> changes[] = {
            {"Mix", 0.05f + 0.09f * (float) i},
            {"Threshold Top Low", 0.9f - 0.07f * (float) i},
            {"Num Bands", 0.5f * (float) (i % 3)},
        };
        // A parameter not found by its name fails the check: a renamed one must not pass unchecked.
        bool same = true;
        for (const auto& [name, value] : changes)
            if (auto* p = parameter (original, name))
                p->setValueNotifyingHost (value);
            else
            {
                same = false;
                problem = "no parameter \"" + juce::String (name) + "\"";
            }

        // Some formats hand parameter changes to the plug-in with the next block.
        processBlocks (original, 2);
        pumpMessages (20);

        // State is taken from the original after its changes were processed and the message loop
        // ran, then loaded into a newly created instance prepared at the same rate and block size.
        juce::MemoryBlock state;
        original.getStateInformation (state);

        juce::String error;
        auto fresh = create (error);
        if (fresh == nullptr)
        {
            problem = "a fresh instance did not load: " + error;
            // An instance whose fresh copy will not load is not counted as restored.
            continue;
        }
        fresh->prepareToPlay (sampleRate, blockSize);
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        processBlocks (*fresh, 2);
        pumpMessages (20);

        for (const auto& [name, value] : changes)
        {
            auto* before = parameter (original, name);
            auto* after = parameter (*fresh, name);
            if (before == nullptr || after == nullptr)
            {
                same = false;
                problem = "no parameter \"" + juce::String (name) + "\" in the " +
                          (before == nullptr ? "original" : "fresh") + " instance";
                continue;
            }
            // Both sides are checked against the value that was set, within 0.001, so a change the
            // original never took fails just as a restore that lost it does.
            if (std::abs (before->getValue() - value) > 1.0e-3f || std::abs (after->getValue() - value) > 1.0e-3f)
            {
                same = false;
                problem = juce::String (name) + " set to " + juce::String (value, 3) + ", saved as " +
                          before->getCurrentValueAsText() + ", restored as " + after->getCurrentValueAsText();
            }
        }
        restored += same ? 1 : 0;
        // Only the last problem found across all instances is kept for the report.
        fresh->releaseResources();
    }

    report.check (restored == (int) instances.size(), label + ": changed settings of " + juce::String (restored) +
                                                          " of " + juce::String ((int) instances.size()) +
                                                          " instances restored into fresh instances" +
                                                          (problem.isEmpty() ? juce::String() : " (" + problem + ")"));
}

void InstanceSmokeCheck::fillTestSignal (juce::AudioBuffer<float>& buffer, juce::int64 start)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (c, n, testSignal (c, start + n));
}

float InstanceSmokeCheck::testSignal (int channel, juce::int64 index)
{
    // Tones a little apart on the two channels, in a swell the dynamics can follow.
    const auto t = (double) index / sampleRate;
    // The swell runs between 0.2 and 1.0 twice a second; the three tones peak at 0.42 together, so
    // the signal stays below 0.42 in magnitude.
    const auto swell = 0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 2.0 * t);
    // Channel 1's tones sit 0.3 % higher, e.g. 110.33 Hz against 110 Hz; any channel above 1 is
    // shifted further in the same way.
    const auto spread = 1.0 + 0.003 * channel;
    const auto tones = 0.25 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * spread * t) +
                       0.12 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * spread * t) +
                       0.05 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * spread * t);
    return (float) (swell * tones);
}

void InstanceSmokeCheck::processBlocks (juce::AudioPluginInstance& plugin, int blocks)
{
    // The buffer has at least two channels and as many as the plug-in's outputs, and each call
    // restarts the test signal at sample 0.
    juce::AudioBuffer<float> buffer (juce::jmax (channels, plugin.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        fillTestSignal (buffer, (juce::int64) block * blockSize);
        plugin.processBlock (buffer, midi);
    }
}

juce::AudioProcessorParameter* InstanceSmokeCheck::parameter (juce::AudioPluginInstance& plugin,
                                                              const juce::String& name)
{
    // Returns the first parameter whose name, cut to 100 characters, equals name exactly, or null
    // when none does.
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

void InstanceSmokeCheck::pumpMessages (int milliseconds)
{
    // Runs the message loop on the calling thread for the given time, dispatching whatever
    // messages arrive in it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
