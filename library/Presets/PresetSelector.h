#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "../Looks/SimpleButtonLook.h"
#include "../Looks/SimpleDropdownLook.h"
#include "PresetModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace OV
{
/** The preset bar: a drop-down of the presets (one submenu per bank, see PresetModel),
    previous/next arrows and a "Save" button. The shown name gets a "*" while the
    parameters differ from the loaded preset.
    The selector keeps nothing that outlives it: the current preset's name, path and
    item ID are the owner's (the processor saves them with its state) and are read and
    written through references. Reading, writing and comparing presets is the model's.
*/
class PresetSelector : public juce::Component, public juce::Timer
{
public:
    /** Chooses where to save: called with the folder the dialog should open in and the
        extension's pattern; calls back once with the chosen file, or with an empty
        juce::File when cancelled. The default opens the system's save dialog. */
    using SaveDialog = std::function<void (const juce::File& initialLocation, const juce::String& pattern,
                                           std::function<void (const juce::File&)> onChosen)>;

    /** Asks whether an existing file may be replaced; calls back once with the answer. */
    using OverwriteQuestion = std::function<void (const juce::File& existing, std::function<void (bool)> onAnswer)>;

    /** The machine-wide folder of the factory banks (PresetModel::defaultPresetsFolder). */
    static juce::File defaultPresetsFolder (const juce::String& productFolderName);

    /** presetsFolderToUse and userFolderToUse replace the default folders when they are
        not juce::File(): tests and tools point the selector at folders of their own. */
    PresetSelector (const juce::String& namePrefix, juce::AudioProcessorValueTreeState& parameters,
                    const std::vector<juce::String>& parameterIds, juce::String& presetName, juce::String& presetPath,
                    int& presetId, const juce::String& version, std::function<void()> onPresetLoaded,
                    const juce::String& productFolderName, const juce::File& presetsFolderToUse = {},
                    const juce::File& userFolderToUse = {});
    ~PresetSelector() override;

    /** Rebuilds the list from disk: "-init-" as ID 1, then one submenu per bank. */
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

    /** Writes the current parameters to a preset file (the extension added when missing),
        creating its folder when missing; says why when it could not. */
    juce::Result savePresetTo (const juce::File& file);

    /** The attribute set a save writes: every listed parameter, "preset_name", "plugin_version". */
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& presetNameToWrite) const;

    /** The folder the save dialog opens in: the user's own presets folder, created when
        missing (only then: opening the editor leaves the user's home alone). */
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
    /** The values the modified check compares with: the loaded preset's as loaded. */
    const juce::XmlElement& getLastLoadedPreset() const noexcept { return model.getReference(); }
    const juce::File& getPresetsFolder() const noexcept { return model.getPresetsFolder(); }
    const juce::File& getUserFolder() const noexcept { return model.getUserFolder(); }
    PresetModel& getModel() noexcept { return model; }

    /** Replaced by tests; the default opens the system's save dialog asynchronously. */
    SaveDialog saveDialog;
    /** Asked when the name typed lacked the extension and the file with it exists (the
        dialog only warned about the name as typed); the default shows an OK/Cancel box. */
    OverwriteQuestion confirmOverwrite;
    /** Called with the file and the reason when a save failed; the default shows a
        message box. */
    std::function<void (const juce::File&, const juce::String& reason)> onSaveFailed;

private:
    juce::String& presetName;
    juce::String& presetPath;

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
    void presetListChanged();
    void saveChosenFile (const juce::File& file);
    void writeAndSelect (const juce::File& file);
    static int indexOfPath (const juce::Array<juce::File>& files, const juce::String& path);
    void addBankToMenu (juce::PopupMenu& parent, const PresetModel::Bank& bank, int& nextId);

    juce::ComboBox presetList;
    juce::TextButton saveButton;
    juce::ShapeButton previousButton{"prevPresetButton", juce::Colours::black, juce::Colours::black,
                                     juce::Colours::black};
    juce::ShapeButton nextButton{"nextPresetButton", juce::Colours::black, juce::Colours::black, juce::Colours::black};

    PresetModel model;
    juce::String extension{PresetModel::extension};
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
} // namespace OV
