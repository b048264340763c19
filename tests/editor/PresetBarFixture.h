#pragma once

#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"
#include "Presets/PresetSelector.h"

#include <functional>
#include <memory>
#include <vector>

using namespace Dovrel;

/** Every parameter but the global bypass, in the processor's order: what the editor's
    preset bar saves and loads. */
inline std::vector<juce::String> presetParameterIds()
{
    std::vector<juce::String> ids;
    DovrelAudioProcessor processor;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() != "bypassAll")
                ids.push_back (ranged->getParameterID());
    return ids;
}

/** A fresh folder under the temporary directory, deleted with everything in it. The
    name is unique: CTest runs test programs side by side. */
struct TemporaryFolder
{
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("dovrel-presets" + juce::String ("-") + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** A processor and its preset bar on presets folders of the test's own (the machine-wide
    one, which fillPresetsFolder may stock before the bar first reads it, and the user's). */
class PresetBarFixture : public ::testing::Test
{
protected:
    explicit PresetBarFixture (const std::function<void (const juce::File&)>& fillPresetsFolder = {},
                               const juce::String& version = "1.1.1")
        : bar (makeBar (fillPresetsFolder, version)), selector (*bar)
    {
    }

    TemporaryFolder temporary;
    juce::File presetsFolder = temporary.folder.getChildFile ("Presets");
    // The user's own folder, outside the machine-wide one as it is on a real system.
    juce::File userFolder = temporary.folder.getChildFile ("Home/.local/share/Orvane/Dovrel VX/Presets/User");
    DovrelAudioProcessor processor;
    std::vector<juce::String> ids = presetParameterIds();

private:
    std::unique_ptr<OV::PresetSelector> makeBar (const std::function<void (const juce::File&)>& fillPresetsFolder,
                                                 const juce::String& version)
    {
        if (fillPresetsFolder)
            fillPresetsFolder (presetsFolder);

        return std::make_unique<OV::PresetSelector> (
            juce::String(), processor.apvts, ids, processor.presetName, processor.presetPath, processor.presetId,
            version, [] {}, "Dovrel VX", presetsFolder, userFolder);
    }

    std::unique_ptr<OV::PresetSelector> bar;

protected:
    OV::PresetSelector& selector;
};
