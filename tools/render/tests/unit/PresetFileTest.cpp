/*
 * Checks how a preset file is read and applied to the processor's parameters. PresetFile::load
 * validates a file into a PresetFile, and applyTo then writes its plain values into the state
 * tree. Instead of failing, applyTo collects a warning for each value it had to adjust. The tests
 * cover named and omitted parameters, the global bypass, odd values and refused files. A final
 * comparison makes the plug-in's preset bar and this reader agree on damaged files.
 */
#include "PresetFile.h"
#include "TemporaryFolder.h"

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "Presets/PresetSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Dovrel;

namespace
{
// Reads the plain, unnormalised value, which is the unit a preset file stores.
float raw (DovrelAudioProcessor& engine, const char* id)
{
    return engine.apvts.getRawParameterValue (id)->load();
}

// Takes a plain value and converts it to 0..1 before setting it, so setRaw and raw work in the
// same units.
void setRaw (DovrelAudioProcessor& engine, const char* id, float value)
{
    auto* parameter = engine.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// applyTo runs only after a successful load; the load result is returned either way, so callers
// can check it.
juce::Result loadAndApply (const juce::File& file, DovrelAudioProcessor& engine, juce::StringArray& warnings)
{
    PresetFile preset;
    const auto loaded = PresetFile::load (file, preset);
    if (loaded.wasOk())
        preset.applyTo (engine.apvts, warnings);
    return loaded;
}

TEST (PresetFile, SetsWhatItNamesResetsTheRestAndLeavesTheGlobalBypass)
{
    TemporaryFolder folder;
    const auto file = folder.file ("Warm.ovpreset");
    file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<xmlToSave mix="0.75" oversampleMode="1" lowBandCutoff="0.3" thresholdTopLow="0.625" bypassAll="0"
           preset_name="Warm" plugin_version="1.1.1"/>)");

    DovrelAudioProcessor engine;
    // A default above 0.5 goes to 0 and any other to 1, so every parameter differs from its
    // default and a reset of an omitted one is visible.
    for (auto* parameter : engine.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.0f : 1.0f); // away from default

    juce::StringArray warnings;
    PresetFile preset;
    ASSERT_TRUE (PresetFile::load (file, preset).wasOk());
    preset.applyTo (engine.apvts, warnings);

    EXPECT_FLOAT_EQ (raw (engine, "mix"), 0.75f);
    EXPECT_FLOAT_EQ (raw (engine, "oversampleMode"), 1.0f);
    EXPECT_FLOAT_EQ (raw (engine, "lowBandCutoff"), 0.3f);
    EXPECT_FLOAT_EQ (raw (engine, "thresholdTopLow"), 0.625f);
    // bypassAll was moved to 1 above, and the file's bypassAll="0" must be ignored.
    EXPECT_FLOAT_EQ (raw (engine, "bypassAll"), 1.0f) << "a preset must not switch the global bypass";
    EXPECT_EQ (preset.getName(), "Warm");
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("; ");

    // bypassAll is listed here so the default check skips it: it stays at 1.
    const juce::StringArray named{"mix", "oversampleMode", "lowBandCutoff", "thresholdTopLow", "bypassAll"};
    for (auto* each : engine.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        if (!named.contains (parameter->getParameterID()))
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue())
                << parameter->getParameterID() << " should be back at its default";
    }
}

TEST (PresetFile, RestoresEveryParameterAPresetFileHolds)
{
    // Write a preset the way the plug-in does, from an engine with every parameter
    // moved, and load it into a fresh one.
    DovrelAudioProcessor source;
    // rootTag gives the root element name that load expects.
    juce::XmlElement root (PresetFile::rootTag);
    auto index = 0;

    for (auto* each : source.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        // Skipped because a preset never sets the global bypass, so both processors keep its
        // default.
        if (parameter->getParameterID() == "bypassAll")
            continue;

        const auto numSteps = parameter->getNumSteps();
        const auto stepped = parameter->isDiscrete() || parameter->isBoolean();
        ++index;
        // Stepped parameters get a nonzero step chosen by index: with numSteps 3 and index 4, 4 %
        // 2 + 1 = 1 gives 0.5, and a boolean (numSteps 2) always gets 1. The others land in
        // 0.1..0.9; index 1 gives 0.1 + 0.8 × 0.37 = 0.396.
        parameter->setValueNotifyingHost (stepped ? (float) (index % (numSteps - 1) + 1) / (float) (numSteps - 1)
                                                  : 0.1f + 0.8f * std::fmod (0.37f * (float) index, 1.0f));
        // Stores the plain value of what the parameter actually holds after setting, as a preset
        // file does.
        root.setAttribute (parameter->getParameterID(), (double) parameter->convertFrom0to1 (parameter->getValue()));
    }

    TemporaryFolder folder;
    const auto file = folder.file ("All.ovpreset");
    ASSERT_TRUE (root.writeTo (file));

    DovrelAudioProcessor engine;
    juce::StringArray warnings;
    ASSERT_TRUE (loadAndApply (file, engine, warnings).wasOk());

    for (auto* each : engine.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        auto* original = source.apvts.getParameter (parameter->getParameterID());
        // Compares in normalised units within 1e-6, including bypassAll, which stays at its
        // default in both.
        EXPECT_NEAR (parameter->getValue(), original->getValue(), 1.0e-6f) << parameter->getParameterID();
    }
}

TEST (PresetFile, ReadsOddValuesAsThePluginDoesAndSaysSo)
{
    TemporaryFolder folder;
    const auto file = folder.file ("Odd.ovpreset");
    // Each odd value is adjusted with one warning: mix 1.5 clamps to 1, in "abc" reads as 0, and
    // numBands 0 clamps to its minimum of 1.
    file.replaceWithText (R"(<xmlToSave mix="1.5" in="abc" numBands="0"/>)");

    DovrelAudioProcessor engine;
    // in is moved first, so reading 0 afterwards shows that the file's value was applied.
    setRaw (engine, "in", 0.5f);
    juce::StringArray warnings;
    ASSERT_TRUE (loadAndApply (file, engine, warnings).wasOk());

    EXPECT_FLOAT_EQ (raw (engine, "mix"), 1.0f);
    EXPECT_FLOAT_EQ (raw (engine, "in"), 0.0f);
    EXPECT_FLOAT_EQ (raw (engine, "numBands"), 1.0f);
    EXPECT_EQ (warnings.size(), 3) << warnings.joinIntoString ("; ");
}

struct BadPreset
{
    const char* content;
    const char* messagePart;
};

class PresetFileRefuses : public ::testing::TestWithParam<BadPreset>
{
};

// load alone must fail, and its message names the cause.
TEST_P (PresetFileRefuses, AFileThatIsNotAPreset)
{
    TemporaryFolder folder;
    const auto file = folder.file ("Bad.ovpreset");
    file.replaceWithText (GetParam().content);

    PresetFile preset;
    const auto result = PresetFile::load (file, preset);
    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (GetParam().messagePart)) << result.getErrorMessage();
}

// Covers empty and non-XML text, a truncated element, a wrong root name, the plug-in's state
// format, a processing instruction inside content and a document type declaration.
INSTANTIATE_TEST_SUITE_P (
    Contents, PresetFileRefuses,
    ::testing::Values (BadPreset{"", "is not valid XML"}, BadPreset{"mix=0.5\n", "is not valid XML"},
                       BadPreset{"<xmlToSave mix=\"0.5\"", "is not valid XML"},
                       BadPreset{"<preset mix=\"0.5\"/>", "root element is \"preset\""},
                       BadPreset{"<Params><PARAM id=\"mix\" value=\"1\"/></Params>", "expected \"xmlToSave\""},
                       BadPreset{"<xmlToSave><b=\"<?x?>\"/></xmlToSave>", "processing instruction"},
                       BadPreset{"<!DOCTYPE x SYSTEM \"/etc/passwd\"><xmlToSave mix=\"&e;\"/>",
                                 "document type declaration"}));

// load tells a missing path and a folder apart by message.
TEST (PresetFile, RefusesAMissingFileOrAFolder)
{
    TemporaryFolder folder;
    PresetFile preset;
    EXPECT_TRUE (
        PresetFile::load (folder.file ("none.ovpreset"), preset).getErrorMessage().contains ("does not exist"));
    EXPECT_TRUE (PresetFile::load (folder.get(), preset).getErrorMessage().contains ("is a folder"));
}

// The plug-in's preset bar and dovrel-render read a preset file by one rule: what one
// refuses the other refuses, and what one accepts sets every parameter alike.
struct DamagedFile
{
    // Readable case name, which the generator below turns into the gtest name.
    const char* what;
    const char* content;
};

class PresetFileAndPresetBar : public ::testing::TestWithParam<DamagedFile>
{
};

TEST_P (PresetFileAndPresetBar, GiveTheSameResult)
{
    TemporaryFolder folder;
    // The file sits in a Bank folder under the Presets folder that the bar is given, so the bar
    // lists it.
    const auto file = folder.file ("Presets/Bank/Damaged.ovpreset");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (GetParam().content));

    DovrelAudioProcessor rendered;
    juce::StringArray warnings;
    const auto renderedLoaded = loadAndApply (file, rendered, warnings).wasOk();

    DovrelAudioProcessor shown;
    std::vector<juce::String> ids;
    // The bar gets every parameter ID except bypassAll, the same rule the preset reader keeps.
    for (auto* each : shown.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
            if (parameter->getParameterID() != ParameterIDs::bypassAll)
                ids.push_back (parameter->getParameterID());
    OV::PresetSelector bar (
        {}, shown.apvts, ids, shown.presetName, shown.presetPath, shown.presetId, "1.1.1", [] {}, "Dovrel VX",
        folder.file ("Presets"), folder.file ("User"));
    // A synchronous selection makes the bar load the entry at once; the load counts as accepted
    // only if presetPath then names this file.
    bar.getPresetList().setSelectedId (2, juce::sendNotificationSync);
    const auto shownLoaded = shown.presetPath == file.getFullPathName();

    // Both must accept or both must refuse, and every raw value must match, including the
    // untouched defaults after a refusal.
    EXPECT_EQ (renderedLoaded, shownLoaded);
    for (auto* each : rendered.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        const auto& id = parameter->getParameterID();
        EXPECT_EQ (rendered.apvts.getRawParameterValue (id)->load(), shown.apvts.getRawParameterValue (id)->load())
            << id;
    }

    // After the bar's timer runs once, the preset name must not have gained a trailing asterisk.
    bar.timerCallback();
    EXPECT_FALSE (shown.presetName.endsWith ("*")) << shown.presetName;
}

INSTANTIATE_TEST_SUITE_P (
    Files, PresetFileAndPresetBar,
    ::testing::Values (
        DamagedFile{"not finite", R"(<xmlToSave mix="nan" depth="inf" speed="-inf" noise="1e999"/>)"},
        DamagedFile{"out of range", R"(<xmlToSave mix="3" thresholdTopLow="-1" in="1e6" numBands="0"/>)"},
        DamagedFile{"no numbers", R"(<xmlToSave mix="lots" preGain="" postDrive="0.5x" in="abc"/>)"},
        DamagedFile{"between steps", R"(<xmlToSave numBands="2.4" oversampleMode="1.6" linearPhase="0.7"/>)"},
        DamagedFile{"truncated", "<?xml version=\"1.0\"?>\r\n<xmlToSave mix=\"0.2\" speed=\"0.1\""},
        DamagedFile{"other root", R"(<preset mix="0.2"/>)"},
        DamagedFile{"a plug-in state", R"(<Params><PARAM id="mix" value="0.2"/></Params>)"}, DamagedFile{"empty", ""},
        DamagedFile{"not XML", "mix=0.2"},
        DamagedFile{"document type", R"(<!DOCTYPE x [<!ENTITY e "x&e;">]><xmlToSave mix="&e;"/>)"},
        DamagedFile{"repeated attribute", R"(<xmlToSave mix="0.2" mix="0.9"/>)"}),
    [] (const ::testing::TestParamInfo<DamagedFile>& info)
    { return juce::String (info.param.what).replaceCharacter (' ', '_').removeCharacters ("-").toStdString(); });
} // namespace
