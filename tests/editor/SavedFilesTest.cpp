#include <gtest/gtest.h>

#include "PresetBarFixture.h"
#include "SampleHash.h"
#include "StateBlock.h"
#include "engine/DovrelEngine.h"
#include "plugin/PluginProcessor.h"
#include "Presets/PresetModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Dovrel;

// Sessions and preset files outlive the release that saved them. tests/fixtures holds
// states and presets saved by release 1.1.1 (every parameter away from its default,
// one that sounds with every stage busy, the factory presets, damaged ones) with what
// each loads to: every parameter's value and the levels of the audio it renders, a
// quarter second at a time. Every later build must load each to the same values and
// the same levels (to 0.01 dB: a faster build of the same sound may round the last
// bits differently), so that a
// change of a range, an ID or a default, which would silently change every saved
// session, fails here.
//
// DOVREL_WRITE_FIXTURES=<folder> writes the fixtures and their expected.tsv anew into
// that folder instead of checking (only ever for a release whose files are new).
namespace SavedFilesTesting
{
juce::File fixturesFolder()
{
    return juce::File (DOVREL_FACTORY_PRESETS_DIR).getSiblingFile ("tests").getChildFile ("fixtures");
}

const char* writeFolder()
{
    return std::getenv ("DOVREL_WRITE_FIXTURES");
}

/** What a fixture loads to: each parameter's normalised and plain value, and the
    fingerprint of what it renders. */
struct Loaded
{
    std::map<juce::String, std::pair<double, double>> values; // normalised, plain
    std::uint64_t hash = 0;
    std::vector<double> levelsDb; // per channel and quarter second, RMS
    bool refused = false;
};

/** 1 s of drums, bass and chords with quiet stretches, stereo, 48 kHz: every band
    crosses both thresholds. */
juce::AudioBuffer<float> material()
{
    constexpr double rate = 48000.0;
    juce::AudioBuffer<float> buffer (2, 48000);
    juce::Random random (31);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            constexpr auto twoPi = 2.0 * juce::MathConstants<double>::pi;
            const auto t = (double) n / rate;
            const auto beat = std::fmod (t, 0.25);
            const auto kick = std::exp (-beat * 30.0) * std::sin (twoPi * 55.0 * beat);
            const auto bass = 0.3 * std::sin (twoPi * (82.4 + c) * t);
            const auto chord = 0.1 * (std::sin (twoPi * 440.0 * t) + std::sin (twoPi * 3300.0 * t));
            const auto swell = t < 0.1 ? 0.001 : 0.2 + 0.8 * std::abs (std::sin (twoPi * 1.3 * t));
            buffer.setSample (c, n,
                              (float) (swell * (0.6 * kick + bass + chord)) + 0.02f * (random.nextFloat() - 0.5f));
        }
    return buffer;
}

/** The processor's values, rendered by the engine as the processor hands them over
    (noise with a fixed seed, the baseline loops, design waits offline). */
Loaded whatItHolds (DovrelAudioProcessor& processor)
{
    Loaded loaded;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            loaded.values[ranged->getParameterID()] = {
                ranged->getValue(), processor.apvts.getRawParameterValue (ranged->getParameterID())->load()};

    DovrelEngine engine;
    engine.setParameters (processor.readParameters());
    engine.prepare (48000.0, 512, 2);
    engine.setNoiseSeed (11);
    engine.setNonRealtime (true);
    engine.setKernels (LaneKernels::baseline());

    auto buffer = material();
    for (int position = 0; position < buffer.getNumSamples(); position += 512)
    {
        const auto size = std::min (512, buffer.getNumSamples() - position);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, position, size);
        engine.process (block);
    }

    loaded.hash = hashOfSamples (buffer);
    for (int c = 0; c < 2; ++c)
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            const auto rms = buffer.getRMSLevel (c, quarter * 12000, 12000);
            loaded.levelsDb.push_back (20.0 * std::log10 (std::max ((double) rms, 1.0e-10)));
        }
    return loaded;
}

Loaded loadState (const juce::File& file)
{
    DovrelAudioProcessor processor;
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    const auto before = processor.stateRestorations.load();
    processor.setStateInformation (block.getData(), (int) block.getSize());
    auto loaded = whatItHolds (processor);
    loaded.refused = processor.stateRestorations.load() == before;
    return loaded;
}

/** Through the preset bar's model, the one reading of preset files. */
Loaded loadPreset (const juce::File& file)
{
    DovrelAudioProcessor processor;
    const auto ids = presetParameterIds();
    TemporaryFolder temporary;
    OV::PresetModel model (processor.apvts, ids, {}, DOVREL_VERSION_STRING, "Dovrel VX", temporary.folder,
                           temporary.folder.getChildFile ("User"));
    const auto reading = OV::PresetModel::readFile (file);
    if (reading.root != nullptr)
        model.apply (*reading.root);
    auto loaded = whatItHolds (processor);
    loaded.refused = reading.root == nullptr;
    return loaded;
}

Loaded load (const juce::File& file)
{
    return file.hasFileExtension (OV::PresetModel::extension) ? loadPreset (file) : loadState (file);
}

/** expected.tsv: per fixture (its path below the fixtures folder), a line
    "<path> refused|loaded <hash> <levels...>" and one "<path> value <ID> <normalised> <plain>"
    per parameter; tab-separated. */
std::map<juce::String, Loaded> readExpected()
{
    std::map<juce::String, Loaded> expected;
    juce::StringArray lines;
    lines.addLines (fixturesFolder().getChildFile ("expected.tsv").loadFileAsString());
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        if (fields.size() < 3)
            continue;
        auto& entry = expected[fields[0]];
        if (fields[1] == "value" && fields.size() == 5)
            entry.values[fields[2]] = {fields[3].getDoubleValue(), fields[4].getDoubleValue()};
        else
        {
            entry.refused = fields[1] == "refused";
            entry.hash = (std::uint64_t) fields[2].getHexValue64();
            for (int i = 3; i < fields.size(); ++i)
                entry.levelsDb.push_back (fields[i].getDoubleValue());
        }
    }
    return expected;
}

juce::String linesFor (const juce::String& path, const Loaded& loaded)
{
    juce::String text = path + "\t" + (loaded.refused ? "refused" : "loaded") + "\t" +
                        juce::String::toHexString ((juce::int64) loaded.hash);
    for (const auto level : loaded.levelsDb)
        text << "\t" << juce::String (level, 4);
    text << "\n";
    for (const auto& [id, value] : loaded.values)
        text << path << "\tvalue\t" << id << "\t" << juce::String (value.first, 9) << "\t"
             << juce::String (value.second, 9) << "\n";
    return text;
}

/** Every parameter away from its default: above it where the default lies in the
    lower half of the range, below it otherwise. */
void moveEveryParameter (DovrelAudioProcessor& processor, bool includingBypassAll)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            if (!includingBypassAll && ranged->getParameterID() == "bypassAll")
                continue;
            const auto target = ranged->getDefaultValue() < 0.5f ? 0.8f : 0.2f;
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (target)));
        }
}

/** A setting that sounds, with every stage busy and no band silenced (normalised values:
    thresholds -52.5 / -18, -47 / -22.5, -58 / -12 dB, 2x, linear phase, ...). */
void makeBusy (DovrelAudioProcessor& processor)
{
    const std::pair<const char*, float> normalised[] = {
        {"thresholdBottomLow", 0.34375f},
        {"thresholdTopLow", 0.775f},
        {"thresholdBottomMid", 0.4125f},
        {"thresholdTopMid", 0.71875f},
        {"thresholdBottomHigh", 0.275f},
        {"thresholdTopHigh", 0.85f},
        {"expansionMid", 1.0f},
        {"preDist", 0.4f},
        {"postDist", 0.6f},
        {"preDrive", 0.3f},
        {"postDrive", 0.5f},
        {"preType", 0.42f},
        {"postType", 0.7f},
        {"preGain", 0.4375f},
        {"postGain", 0.5417f},
        {"in", 0.5703f},
        {"speed", 0.35f},
        {"depth", 0.8f},
        {"out", 0.4609f},
        {"mix", 0.85f},
        {"gainLow", 0.5625f},
        {"gainMid", 0.4688f},
        {"gainHigh", 0.5417f},
        {"lowBandCutoff", 0.28f},
        {"highBandCutoff", 0.76f},
        {"oversampleMode", 0.5f},
        {"linearPhase", 1.0f},
        {"noise", 0.3f},
    };
    for (const auto& [id, value] : normalised)
        processor.apvts.getParameter (id)->setValueNotifyingHost (value);
}

/** Writes the fixture set of this release into folder, with its expected.tsv. */
void writeFixtures (const juce::File& folder)
{
    folder.getChildFile ("states").createDirectory();
    folder.getChildFile ("presets").createDirectory();

    const auto saveState = [&] (const juce::String& name, const std::function<void (DovrelAudioProcessor&)>& set)
    {
        DovrelAudioProcessor processor;
        set (processor);
        const auto block = stateOf (processor);
        folder.getChildFile ("states/" + name).replaceWithData (block.getData(), block.getSize());
        return block;
    };

    saveState ("defaults.state", [] (DovrelAudioProcessor&) {});
    saveState ("every-parameter.state",
               [] (DovrelAudioProcessor& p)
               {
                   moveEveryParameter (p, true);
                   p.presetName = "Moved";
                   p.presetPath = "/presets/Moved.ovpreset";
                   p.presetId = 7;
                   p.preDistortionSelected = false;
               });
    saveState ("every-parameter-but-bypass.state", [] (DovrelAudioProcessor& p) { moveEveryParameter (p, false); });
    const auto busy = saveState ("busy.state", makeBusy);

    // The same state as a build before the version attribute saved it.
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (busy.getData(), (int) busy.getSize());
        xml->removeAttribute ("version");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        folder.getChildFile ("states/busy-without-version.state").replaceWithData (block.getData(), block.getSize());
    }

    // Cut off in the middle of its text, as a crash while saving leaves it.
    folder.getChildFile ("states/damaged.state").replaceWithData (busy.getData(), busy.getSize() / 2);

    const auto savePreset = [&] (const juce::String& name, const std::function<void (DovrelAudioProcessor&)>& set)
    {
        DovrelAudioProcessor processor;
        set (processor);
        const auto ids = presetParameterIds();
        TemporaryFolder temporary;
        OV::PresetModel model (processor.apvts, ids, {}, DOVREL_VERSION_STRING, "Dovrel VX", temporary.folder,
                               temporary.folder.getChildFile ("User"));
        juce::File written;
        EXPECT_TRUE (model.save (folder.getChildFile ("presets/" + name), written).wasOk());
        return written;
    };
    savePreset ("Every Parameter.ovpreset", [] (DovrelAudioProcessor& p) { moveEveryParameter (p, false); });
    const auto busyPreset = savePreset ("Busy.ovpreset", makeBusy);
    const auto text = busyPreset.loadFileAsString();
    folder.getChildFile ("presets/Damaged.ovpreset").replaceWithText (text.substring (0, text.length() / 2));

    juce::File (DOVREL_FACTORY_PRESETS_DIR).copyDirectoryTo (folder.getChildFile ("presets/factory"));

    juce::String expected;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
        if (file.getFileName() != "expected.tsv")
            expected << linesFor (file.getRelativePathFrom (folder), load (file));
    folder.getChildFile ("expected.tsv").replaceWithText (expected);
}
} // namespace SavedFilesTesting

TEST (SavedFiles, StateNamesTheReleaseThatSavedIt)
{
    DovrelAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("version"), juce::String (DOVREL_VERSION_STRING).trim());
    EXPECT_EQ (juce::String (DOVREL_VERSION_STRING),
               juce::File (DOVREL_FACTORY_PRESETS_DIR).getSiblingFile ("VERSION").loadFileAsString().trim());
}

// Each fixture loads to the values and the sound it loaded to when it was saved.
TEST (SavedFiles, EveryFixtureLoadsToTheSameValuesAndSound)
{
    using namespace SavedFilesTesting;
    if (const auto* folder = writeFolder())
    {
        writeFixtures (juce::File (folder));
        GTEST_SKIP() << "fixtures written to " << folder;
    }

    const auto expected = readExpected();
    ASSERT_GE (expected.size(), 25u) << "expected.tsv lists too few fixtures";

    int refused = 0, loaded = 0;
    for (const auto& [path, want] : expected)
    {
        SCOPED_TRACE (path.toStdString());
        const auto file = fixturesFolder().getChildFile (path);
        ASSERT_TRUE (file.existsAsFile());
        const auto got = load (file);

        EXPECT_EQ (got.refused, want.refused);
        refused += got.refused ? 1 : 0;
        loaded += got.refused ? 0 : 1;

        EXPECT_EQ (got.values.size(), want.values.size());
        for (const auto& [id, value] : want.values)
        {
            const auto found = got.values.find (id);
            ASSERT_NE (found, got.values.end()) << "no parameter " << id << " any more";
            EXPECT_NEAR (found->second.first, value.first, 1.0e-6) << id << ", normalised";
            EXPECT_NEAR (found->second.second, value.second, 1.0e-6 * std::max (1.0, std::abs (value.second)))
                << id << ", plain";
        }

        ASSERT_EQ (got.levelsDb.size(), want.levelsDb.size());
        for (size_t i = 0; i < want.levelsDb.size(); ++i)
            EXPECT_NEAR (got.levelsDb[i], want.levelsDb[i], 0.01) << "level " << i;
    }

    // The damaged state and preset are refused; everything else loads.
    EXPECT_EQ (refused, 2);
    EXPECT_GE (loaded, 23);
}

// The fixtures say something: the moved parameters really differ from the defaults,
// and the state without a version loads exactly as the one with it.
TEST (SavedFiles, FixturesDifferFromTheDefaultsAndTheVersionChangesNothing)
{
    using namespace SavedFilesTesting;
    const auto expected = readExpected();
    const auto& defaults = expected.at ("states/defaults.state");

    for (const auto* path : {"states/every-parameter.state", "presets/Every Parameter.ovpreset"})
    {
        SCOPED_TRACE (path);
        const auto& moved = expected.at (path);
        for (const auto& [id, value] : moved.values)
            if (!(juce::String (path).endsWith (".ovpreset") && id == "bypassAll"))
                EXPECT_NE (value.first, defaults.values.at (id).first) << id << " is at its default";
    }

    // Sample for sample, in this build.
    const auto busy = load (fixturesFolder().getChildFile ("states/busy.state"));
    const auto old = load (fixturesFolder().getChildFile ("states/busy-without-version.state"));
    EXPECT_EQ (busy.hash, old.hash);
    EXPECT_NE (busy.hash, load (fixturesFolder().getChildFile ("states/defaults.state")).hash);
}
