#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A ".ovpreset" file: an XML element "xmlToSave" with one attribute per parameter
    ID, read the way the plug-in's preset bar reads it. */
class PresetFile
{
public:
    /** Parses the file; fails when it cannot be read, is not XML, or has another root. */
    static juce::Result load (const juce::File& file, PresetFile& result);

    /** Sets every parameter but the global bypass: from its attribute when present,
        else to its default. Attribute values are read as the plug-in reads them
        (text that is not a number reads as 0, values beyond the range are clamped);
        such values are reported in the warnings. */
    void applyTo (juce::AudioProcessorValueTreeState& parameters, juce::StringArray& warnings) const;

    juce::String getName () const;

    static constexpr const char* rootTag = "xmlToSave";

private:
    std::unique_ptr<juce::XmlElement> root;
    juce::File file;
};
