#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "Presets/PresetModel.h"

/** A ".ovpreset" file: an XML element "xmlToSave" with one attribute per parameter
    ID, read by the same rules as the plug-in's preset bar (OV::PresetModel). */
class PresetFile
{
public:
    /** Reads the file; fails when it cannot be read, is not XML, is cut off, or has
        another root. */
    static juce::Result load (const juce::File& file, PresetFile& result);

    /** Sets every parameter but the global bypass: from its attribute when that is a
        finite number (clamped to the range), else to its default. Values not taken as
        written are reported in the warnings. */
    void applyTo (juce::AudioProcessorValueTreeState& parameters, juce::StringArray& warnings) const;

    juce::String getName() const;

    static constexpr const char* rootTag = OV::PresetModel::rootTag;

private:
    std::unique_ptr<juce::XmlElement> root;
    juce::File file;
};
