#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace OV
{
/** The presets of a product as files on disk, and the one in use: lists them in menu
    order, reads, applies, saves and compares them. Every reader of preset files (the
    preset bar, the offline renderer) goes through here, so a damaged file is treated the
    same way everywhere.

    Factory banks are the subfolders of a machine-wide presets folder, which only an
    installer running as root may write. Users save into a folder of their own, listed as
    the bank "User" together with the machine-wide "User" folder.

    Presets are ".ovpreset" XML files with the root element "xmlToSave" and one attribute
    per parameter ID (after an optional prefix).
*/
class PresetModel
{
public:
    static constexpr const char* extension = ".ovpreset";
    static constexpr const char* rootTag = "xmlToSave";
    static constexpr const char* userBankName = "User";

    /** A folder of presets as the menu shows it: its subfolders first, then its presets,
        each in name order. */
    struct Bank
    {
        juce::String name;
        std::vector<Bank> subfolders;
        juce::Array<juce::File> presets;
    };

    /** A preset file's root element, or why there is none. */
    struct Reading
    {
        std::unique_ptr<juce::XmlElement> root;
        juce::String error;
    };

    /** The machine-wide folder: the common application-data folder + "/Application
        Support/Orvane/" + product folder name + "/Presets". */
    static juce::File defaultPresetsFolder (const juce::String& productFolderName);

    /** The folders a system package installs factory banks into: on Linux each folder of
        the XDG data directories ($XDG_DATA_DIRS, else /usr/local/share and /usr/share)
        + "/Orvane/" + product folder name + "/Presets"; elsewhere none. Their banks join
        those of the machine-wide folder, so that a Debian package needs no files in /opt. */
    static juce::Array<juce::File> systemDataPresetsFolders (const juce::String& productFolderName);

    /** The user's own folder: on Linux under the XDG data home ($XDG_DATA_HOME, else
        ~/.local/share), elsewhere under the user's application-data folder; then
        "Orvane/" + product folder name + "/Presets/User". */
    static juce::File defaultUserFolder (const juce::String& productFolderName);

    /** Reads a preset file. Refuses a file that cannot be read, is no XML, ends inside an
        element (a cut-off save) or has another root element. */
    static Reading readFile (const juce::File& file);

    /** The value a parameter takes from a preset element, as the parameter will hold it:
        the attribute when it is a plain finite number, clamped to the parameter's range;
        the default when it is missing or no such number. Each value not taken as written
        adds a line to problems, when given. */
    static double valueFor (const juce::XmlElement& preset, const juce::String& attribute,
                            const juce::RangedAudioParameter& parameter, juce::StringArray* problems = nullptr);

    /** The text a preset is listed by: the file name without the extension (also when the
        extension is doubled). */
    static juce::String getDisplayName (const juce::File& file);

    /** folder and userFolderToUse replace the defaults when they are not juce::File():
        tests and tools use folders of their own. A folder given replaces the system data
        folders as well; systemFolders adds folders of that kind, for tests. */
    PresetModel (juce::AudioProcessorValueTreeState& parameters, const std::vector<juce::String>& parameterIds,
                 const juce::String& namePrefix, const juce::String& version, const juce::String& productFolderName,
                 const juce::File& folder = {}, const juce::File& userFolderToUse = {},
                 const juce::Array<juce::File>& systemFolders = {});

    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    /** The banks in name order (case-insensitive, numbers by value); folders without a
        preset are left out. Lists the disk anew on every call. */
    std::vector<Bank> listBanks() const;

    /** Every preset in menu order: the banks' presets, depth first, subfolders first. */
    static juce::Array<juce::File> flatten (const std::vector<Bank>& banks);
    juce::Array<juce::File> listPresets() const { return flatten (listBanks()); }

    /** Sets every listed parameter from the element (see valueFor), notifying the host,
        and makes the values as set the reference of the modified check. */
    void apply (const juce::XmlElement& preset);

    /** Sets every listed parameter to its default, notifying the host; the defaults become
        the reference. */
    void applyDefaults();

    /** The reference becomes the element's values as apply would set them; no element
        (a file that did not read) makes the defaults the reference. */
    void setReference (const juce::XmlElement* preset);

    /** Whether any listed parameter lies more than 0.001 from the reference. */
    bool isModified() const;

    /** The reference values, one attribute per listed parameter; none after
        applyDefaults or setReference (nullptr). */
    const juce::XmlElement& getReference() const noexcept { return reference; }

    /** What a save writes: every listed parameter, "preset_name", "plugin_version". */
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& presetName) const;

    /** The file a save to the chosen file writes: the extension is added when the name
        lacks it. */
    static juce::File withExtension (const juce::File& chosen);

    /** Writes the current parameters to the chosen file (with the extension added),
        creating missing folders. On success, written is the file written. */
    juce::Result save (const juce::File& chosen, juce::File& written) const;

private:
    static void setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

    juce::AudioProcessorValueTreeState& parameters;
    const std::vector<juce::String>& parameterIds;
    juce::String namePrefix, version;
    juce::File presetsFolder, userFolder;
    juce::Array<juce::File> factoryFolders; // the machine-wide folder first
    juce::XmlElement reference{"lastLoadedPreset"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetModel)
};
} // namespace OV
