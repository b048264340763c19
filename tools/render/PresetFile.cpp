#include "PresetFile.h"

#include "NumberText.h"
#include "ParameterIDs.h"
#include "Xml/SafeXml.h"

juce::Result PresetFile::load (const juce::File& source, PresetFile& result)
{
    const auto name = "preset \"" + source.getFullPathName() + "\"";

    if (source.isDirectory())
        return juce::Result::fail (name + " is a folder, not a file");

    if (!source.existsAsFile())
        return juce::Result::fail (name + " does not exist");

    juce::FileInputStream stream (source);

    if (!stream.openedOk())
        return juce::Result::fail ("cannot read " + name + ": " + stream.getStatus().getErrorMessage());

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);

    const auto text = OV::SafeXml::decodeText (bytes.getData(), bytes.getSize());
    auto parsed = OV::SafeXml::parseText (text);

    if (parsed.element == nullptr)
        return juce::Result::fail (name + " is not valid XML: " + parsed.error);

    auto element = std::move (parsed.element);

    // JUCE's parser takes a document cut off inside its root element as complete; a
    // truncated preset would silently reset what it lost.
    if (!text.trimEnd().endsWithChar ('>'))
        return juce::Result::fail (name + " is not valid XML: it ends inside an element (truncated?)");

    if (!element->hasTagName (rootTag))
        return juce::Result::fail (name + " is not a preset: its root element is \"" + element->getTagName() +
                                   "\", expected \"" + rootTag + "\"");

    result.root = std::move (element);
    result.file = source;
    return juce::Result::ok();
}

juce::String PresetFile::getName() const
{
    if (root != nullptr && root->hasAttribute ("preset_name"))
        return root->getStringAttribute ("preset_name");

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

        const auto& id = parameter->getParameterID();
        const auto& range = parameter->getNormalisableRange();
        auto value = (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (root->hasAttribute (id))
        {
            const auto text = root->getStringAttribute (id);
            const auto stored = OV::SafeXml::getFiniteDouble (*root, id);
            // As in the plug-in, a value that is no finite number takes the default.
            if (stored)
                value = *stored;

            if (!stored)
                warnings.add ("preset value " + id + "=\"" + text + "\" is no finite number; the default is used");
            else if (!NumberText::parse (text).isPlainNumber())
                warnings.add ("preset value " + id + "=\"" + text + "\" is not a number; read as " +
                              juce::String (value) + " as the plug-in does");
            else if (value < range.start || value > range.end)
                warnings.add ("preset value " + id + "=" + text + " is outside " + juce::String (range.start) + " to " +
                              juce::String (range.end) + "; clamped as the plug-in does");
        }

        const auto inRange = juce::jlimit (range.start, range.end, (float) value);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (inRange));
    }
}
