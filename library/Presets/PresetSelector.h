#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "../Looks/SimpleButtonLook.h"
#include "../Looks/SimpleDropdownLook.h"

#include <functional>
#include <memory>
#include <vector>

namespace OV
{
/** The preset bar: a drop-down of the preset files found in the subfolders of the
    presets folder, previous/next arrows and a "Save" button. The shown name gets a "*"
    while the parameters differ from the loaded preset.
    The selector keeps nothing that outlives it: the current preset's name, path and
    item ID are the owner's (the processor saves them with its state) and are read and
    written through references. Presets are ".ovpreset" XML files with one attribute per
    parameter ID.
*/
class PresetSelector : public juce::Component, public juce::Timer
{
public:
    /** Chooses where to save: called with the folder the dialog should open in and the
        extension's pattern; calls back once with the chosen file, or with an empty
        juce::File when cancelled. The default opens the system's save dialog. */
    using SaveDialog = std::function<void (const juce::File& initialLocation, const juce::String& pattern,
                                           std::function<void (const juce::File&)> onChosen)>;

    /** The folder a product's presets live in: the machine-wide application-data folder
        + "/Application Support/Orvane/" + product folder name + "/Presets". */
    static juce::File defaultPresetsFolder (const juce::String& productFolderName);

    /** presetsFolderToUse replaces the default folder when it is not juce::File(): tests
        and tools point the selector at a folder of their own. */
    PresetSelector (const juce::String& namePrefix, juce::AudioProcessorValueTreeState& parameters,
                    const std::vector<juce::String>& parameterIds, juce::String& presetName, juce::String& presetPath,
                    int& presetId, const juce::String& version, std::function<void()> onPresetLoaded,
                    const juce::String& productFolderName, const juce::File& presetsFolderToUse = {});
    ~PresetSelector() override;

    /** Rebuilds the list from disk: "-init-" as ID 1, then one submenu per subfolder. */
    void updatePresetsList();

    /** Sets every listed parameter from the element's attributes (defaults where missing),
        notifying the host. */
    virtual void loadParamsFromXML (const juce::XmlElement& xml);

    /** Adds or drops the "*" and refreshes the shown name. */
    void updatePresetName (bool markModified, bool clearModified);

    /** Re-reads the owner's preset fields after a state restore (see the .cpp). */
    void resynchroniseWithSavedPreset();

    /** The preset files in menu order: item ID k >= 2 is entry k - 2. */
    juce::Array<juce::File> getPresetFiles() const;

    /** The text shown for a preset file: its name without the extension. */
    static juce::String getPresetDisplayName (const juce::File& file);

    /** Writes the current parameters to a preset file, creating its folder when missing.
        Returns whether the file was written. */
    bool savePresetTo (const juce::File& file);

    /** The attribute set a save writes: every listed parameter, "preset_name", "plugin_version". */
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& presetNameToWrite) const;

    /** The folder the save dialog opens in: the "User" folder, or a writable folder of
        the user's when that could not be created. */
    juce::File getSaveLocation() const;

    void selectPrevious();
    void selectNext();
    /** Runs the save button's action: the save dialog, then the write. */
    void save();

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    juce::ComboBox& getPresetList() noexcept { return presetList; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::ShapeButton& getPreviousButton() noexcept { return previousButton; }
    juce::ShapeButton& getNextButton() noexcept { return nextButton; }
    const juce::XmlElement& getLastLoadedPreset() const noexcept { return lastLoadedPreset; }
    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    /** Replaced by tests; the default opens the system's save dialog asynchronously. */
    SaveDialog saveDialog;
    /** Called when a chosen file could not be written; the default shows a message box. */
    std::function<void (const juce::File&)> onSaveFailed;

private:
    juce::AudioProcessorValueTreeState& parameters;
    const std::vector<juce::String>& parameterIds;
    juce::String& presetName;
    juce::String& presetPath;
    juce::String version;
    juce::String namePrefix;

    juce::Rectangle<int> listArea, saveArea, arrowArea;

public:
    juce::Colour textColour{0xff0d0c0d};
    juce::Colour backgroundColour{0xfff1f1f1};
    juce::Colour accentColour{0xffbd3b3b};

private:
    int& presetId;
    std::function<void()> presetLoaded;

public:
    float listMarginDivisor = 23.0f;
    float saveWidthDivisor = 6.0f;
    float arrowWidthDivisor = 5.5f;
    float arrowMarginDivisor = 4.0f;
    float arrowOffset = 0.0f;

    // Declared before the controls that use them, so that they outlive them.
    SimpleDropdownLook dropdownLook{SimpleDropdownLook::outlined, juce::Justification::centredLeft, false};
    SimpleButtonLook buttonLook;

private:
    static constexpr const char* presetExtension = ".ovpreset";

    void presetListChanged();
    void saveChosenFile (const juce::File& file);
    /** Copies a preset's root element as the reference for the modified check; an
        absent element (a file that did not parse) leaves the reference empty. */
    void setLastLoadedPreset (const juce::XmlElement* root);
    void clearLastLoadedPreset();
    juce::Array<juce::File> getPresetFolders() const;
    juce::Array<juce::File> getPresetFilesIn (const juce::File& folder) const;
    static int indexOfPath (const juce::Array<juce::File>& files, const juce::String& path);

    juce::ComboBox presetList;
    juce::TextButton saveButton;
    juce::ShapeButton previousButton{"prevPresetButton", juce::Colours::black, juce::Colours::black,
                                     juce::Colours::black};
    juce::ShapeButton nextButton{"nextPresetButton", juce::Colours::black, juce::Colours::black, juce::Colours::black};

    juce::String presetsFolderPath;
    juce::String extension{presetExtension};
    juce::File presetsFolder, userFolder;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::XmlElement lastLoadedPreset{"lastLoadedPreset"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
} // namespace OV
