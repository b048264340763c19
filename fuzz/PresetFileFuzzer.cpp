#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzTarget.h"

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "PresetFile.h"
#include "Presets/PresetSelector.h"

#include <vector>

using namespace Dovrel;

namespace
{
/** The preset bar as the editor builds it, over a presets folder of its own that
    holds one preset file, and the processor it sets. */
struct PresetBar
{
    explicit PresetBar (const juce::File& folder)
        : presetsFolder (folder),
          presetFile (prepareFolder (folder)),
          selector (
              {}, processor.apvts, ids, processor.presetName, processor.presetPath, processor.presetId, "1.1.1", [] {},
              "Dovrel VX", folder, folder.getSiblingFile ("User presets"))
    {
    }

    static juce::File prepareFolder (const juce::File& folder)
    {
        const auto file = folder.getChildFile ("Factory").getChildFile ("Fuzzed.ovpreset");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<xmlToSave/>");
        return file;
    }

    /** Every parameter but bypassAll, as the editor lists them for its preset bar. */
    static std::vector<juce::String> presetParameterIds (DovrelAudioProcessor& processor)
    {
        std::vector<juce::String> result;
        for (auto* each : processor.getParameters())
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
                if (parameter->getParameterID() != ParameterIDs::bypassAll)
                    result.push_back (parameter->getParameterID());
        return result;
    }

    DovrelAudioProcessor processor;
    std::vector<juce::String> ids = presetParameterIds (processor);
    juce::File presetsFolder, presetFile;
    OV::PresetSelector selector;
};
} // namespace

// A preset file is whatever lies in the presets folder: a half-written save, another
// program's file, a hand edit. Choosing it in the preset bar, or rendering with it in
// dovrel-render, must never crash and must leave every parameter in its range.
DOVREL_FUZZ_TARGET (fuzzPresetFile)
{
    auto& environment = FuzzEnvironment::get();
    static PresetBar bar (environment.getScratchFolder().getChildFile ("Presets"));

    bar.presetFile.replaceWithData (data, size);

    // The first file is item 2 of the list, after "-init-".
    bar.selector.getPresetList().setSelectedId (1, juce::sendNotificationSync);
    bar.selector.getPresetList().setSelectedId (2, juce::sendNotificationSync);
    FuzzCheck::requireParametersInRange (bar.processor, "choosing the preset in the preset bar");

    PresetFile preset;
    if (PresetFile::load (bar.presetFile, preset).wasOk())
    {
        DovrelAudioProcessor engine;
        juce::StringArray warnings;
        preset.applyTo (engine.apvts, warnings);
        FuzzCheck::requireParametersInRange (engine, "rendering with the preset");
        preset.getName();
    }

    return 0;
}
