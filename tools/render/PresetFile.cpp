/*
 * Loads a preset file through OV::PresetModel and copies its values into the engine's parameters.
 * load fills result only on success. applyTo on a PresetFile that was never loaded does nothing,
 * because its root is null.
 */
#include "PresetFile.h"

#include "parameters/ParameterIDs.h"

using namespace Dovrel;

juce::Result PresetFile::load (const juce::File& source, PresetFile& result)
{
    const auto name = "preset \"" + source.getFullPathName() + "\"";

    // The folder test comes first, because a folder also fails existsAsFile and would otherwise be
    // reported as missing.
    if (source.isDirectory())
        return juce::Result::fail (name + " is a folder, not a file");

    if (!source.existsAsFile())
        return juce::Result::fail (name + " does not exist");

    auto reading = OV::PresetModel::readFile (source);

    if (reading.root == nullptr)
        return juce::Result::fail (name + " " + reading.error);

    result.root = std::move (reading.root);
    result.file = source;
    return juce::Result::ok();
}

juce::String PresetFile::getName() const
{
    if (root != nullptr && root->hasAttribute ("preset_name"))
        return root->getStringAttribute ("preset_name");

    // Without a preset_name attribute, the file name minus its extension is used.
    return file.getFileNameWithoutExtension();
}

void PresetFile::applyTo (juce::AudioProcessorValueTreeState& parameters, juce::StringArray& warnings) const
{
    if (root == nullptr)
        return;

    for (auto* each : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);

        // The global bypass is a performance switch, not a sound setting: presets leave it alone.
        if (parameter == nullptr || parameter->getParameterID() == ParameterIDs::bypassAll)
            continue;

        // valueFor gives a plain value in the parameter's own range and adds any warnings to the
        // caller's list. That value is converted to normalised before it is set.
        const auto value = OV::PresetModel::valueFor (*root, parameter->getParameterID(), *parameter, &warnings);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
    }
}
