#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzTarget.h"

#include "plugin/PluginProcessor.h"
#include "Xml/SafeXml.h"

using namespace Dovrel;

namespace
{
juce::MemoryBlock stateOf (DovrelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

struct StateFields
{
    explicit StateFields (const DovrelAudioProcessor& p)
        : presetName (p.presetName),
          presetPath (p.presetPath),
          presetId (p.presetId),
          preDistortionSelected (p.preDistortionSelected.load())
    {
    }

    bool operator== (const StateFields& other) const
    {
        return presetName == other.presetName && presetPath == other.presetPath && presetId == other.presetId &&
               preDistortionSelected == other.preDistortionSelected;
    }

    juce::String presetName, presetPath;
    int presetId;
    bool preDistortionSelected;
};
/** The instance that restores the fuzzed block, and one that restores what it then saves.
    Made once (building a processor is slow) and put back to the defaults before every
    input by restoring the state they were made with. */
struct Instances
{
    void reset()
    {
        for (auto* each : {&processor, &restored})
            each->setStateInformation (defaults.getData(), (int) defaults.getSize());
    }

    DovrelAudioProcessor processor, restored;
    const juce::MemoryBlock defaults = stateOf (processor);
};
} // namespace

// A host hands back whatever it stored, and stored data gets damaged: any block must
// restore without harm, leave every parameter in range, and whatever the plug-in then
// saves must restore to exactly the same state.
DOVREL_FUZZ_TARGET (fuzzStateInformation)
{
    FuzzEnvironment::get();
    static Instances instances;
    instances.reset();
    auto& processor = instances.processor;
    auto& restored = instances.restored;

    processor.setStateInformation (data, (int) size);
    FuzzCheck::requireParametersInRange (processor, "restoring a state");

    const auto xml = OV::SafeXml::parsePluginState (data, (int) size);
    const auto acceptable = xml != nullptr && xml->getTagName().equalsIgnoreCase ("Params");

    const auto saved = stateOf (processor);

    if (!acceptable)
        FuzzCheck::require (saved == instances.defaults, "a block that is not a state changed the state");

    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    FuzzCheck::require (StateFields (restored) == StateFields (processor), "a saved preset field did not restore");

    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        auto* again = restored.apvts.getParameter (parameter->getParameterID());
        FuzzCheck::require (again != nullptr && again->getValue() == parameter->getValue(),
                            parameter->getParameterID() + " did not restore to the value that was saved");
    }

    return 0;
}
