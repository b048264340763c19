/*
 * Shows a product's presets as a dropdown of banks with previous and next arrows and a save
 * button, and reads, applies and saves them through a PresetModel. Item ID 1 is "-init-" (the
 * defaults), and ID n from 2 up is preset n − 2 of the model's flattened listing, so the menu and
 * that listing must be built in the same order. A choice reaches presetListChanged, which loads
 * the file, writes the outcome into presetId, presetName and presetPath, and clears the dropdown's
 * selection, so the name shows as the text for no selection. A 100 ms timer compares the
 * parameters with the model's reference and adds or drops a trailing '*'. Saving runs through the
 * saveDialog, confirmOverwrite and onSaveFailed callbacks, whose asynchronous defaults the
 * constructor installs.
 */
#include "PresetSelector.h"

#include "PathData/OVPathData.h"

namespace OV
{
juce::File PresetSelector::defaultPresetsFolder (const juce::String& productFolderName)
{
    return PresetModel::defaultPresetsFolder (productFolderName);
}

PresetSelector::PresetSelector (const juce::String& prefix, juce::AudioProcessorValueTreeState& parametersToUse,
                                const std::vector<juce::String>& ids, juce::String& name, juce::String& path, int& id,
                                const juce::String& versionText, std::function<void()> onPresetLoaded,
                                const juce::String& productFolderName, const juce::File& presetsFolderToUse,
                                const juce::File& userFolderToUse)
    : presetName (name),
      presetPath (path),
      presetId (id),
      presetLoaded (std::move (onPresetLoaded)),
      model (parametersToUse, ids, prefix, versionText, productFolderName, presetsFolderToUse, userFolderToUse)
{
    // The chooser is kept in fileChooser because an asynchronous JUCE file chooser must stay alive
    // until its callback has run. A cancelled dialog hands on juce::File(), which saveChosenFile
    // ignores.
    saveDialog = [this] (const juce::File& initialLocation, const juce::String& pattern,
                         std::function<void (const juce::File&)> onChosen)
    {
        fileChooser = std::make_unique<juce::FileChooser> ("Save preset", initialLocation, pattern);
        fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                      juce::FileBrowserComponent::warnAboutOverwriting,
                                  [onChosen] (const juce::FileChooser& chooser)
                                  {
                                      if (onChosen)
                                          onChosen (chooser.getResult());
                                  });
    };

    // The OK/Cancel box reports 1 for "Replace" and 0 for "Cancel" or dismissal, so only "Replace"
    // answers true.
    confirmOverwrite = [] (const juce::File& existing, std::function<void (bool)> onAnswer)
    {
        juce::AlertWindow::showOkCancelBox (
            juce::MessageBoxIconType::QuestionIcon, "Save preset",
            "\"" + existing.getFileName() + "\" already exists. Replace it?", "Replace", "Cancel", nullptr,
            juce::ModalCallbackFunction::create ([onAnswer] (int result) { onAnswer (result != 0); }));
    };

    // The reason is the error text of the failed juce::Result from PresetModel::save, shown under
    // the preset's display name.
    onSaveFailed = [] (const juce::File& file, const juce::String& reason)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save preset",
                                                "The preset \"" + PresetModel::getDisplayName (file) +
                                                    "\" could not be saved.\n" + reason);
    };

    buttonLook.style = 1;
    buttonLook.useComponentID = true;
    buttonLook.backgroundColour = juce::Colour (0xfff1f1f1);
    buttonLook.foregroundColour = juce::Colour (0xff0f0b0c);
    buttonLook.pressedColour = juce::Colour (0xffbd3b3b);
    buttonLook.outlineDivisor = 8.0f;
    buttonLook.cornerDivisor = 5.0f;

    // The same arrow shape serves both buttons: next uses it as stored, and previous gets a
    // half-turn copy. The shape buttons scale their shape to their bounds, so the rotation about
    // the origin does not shift it out of view.
    juce::Path arrow;
    arrow.loadPathFromData (presetArrowsPathData, sizeof (presetArrowsPathData));
    nextButton.setShape (arrow, false, true, false);
    arrow.applyTransform (juce::AffineTransform::rotation (3.14159f));
    previousButton.setShape (arrow, false, true, false);

    // Both arrows draw in the text colour when idle or hovered and in the accent colour while
    // pressed.
    for (auto* arrowButton : {&previousButton, &nextButton})
        arrowButton->setColours (textColour, textColour, accentColour);

    saveButton.setComponentID ("Save");
    saveButton.setLookAndFeel (&buttonLook);
    saveButton.onClick = [this] { save(); };

    previousButton.onClick = [this] { selectPrevious(); };
    nextButton.onClick = [this] { selectNext(); };

    presetList.setLookAndFeel (&dropdownLook);

    updatePresetsList();

    // Installed only now, so that filling the list loads nothing.
    presetList.onChange = [this] { presetListChanged(); };

    addAndMakeVisible (presetList);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);

    // The timer drives timerCallback, which polls the model's modified check.
    startTimer (100);
}

// The timer stops first so that no callback runs on a half-destroyed component. The look-and-feels
// are detached before the look members they point at are destroyed, because JUCE asserts when a
// LookAndFeel is deleted while still in use.
PresetSelector::~PresetSelector()
{
    stopTimer();
    presetList.setLookAndFeel (nullptr);
    saveButton.setLookAndFeel (nullptr);
}

juce::String PresetSelector::getPresetDisplayName (const juce::File& file)
{
    return PresetModel::getDisplayName (file);
}

juce::Array<juce::File> PresetSelector::getPresetFiles() const
{
    return model.listPresets();
}

// Compares full path strings exactly and returns the first match, or -1 when no file has that
// path.
int PresetSelector::indexOfPath (const juce::Array<juce::File>& files, const juce::String& path)
{
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFullPathName() == path)
            return i;

    return -1;
}

// Recurses into subfolders before adding the bank's own presets, and nextId is shared by reference
// across all banks. Example: a bank with one subfolder holding one preset and two presets of its
// own gives the subfolder's preset ID 2 and the bank's presets IDs 3 and 4.
void PresetSelector::addBankToMenu (juce::PopupMenu& parent, const PresetModel::Bank& bank, int& nextId)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&dropdownLook);

    // The same order as PresetModel::flatten, which the item IDs follow.
    for (const auto& subfolder : bank.subfolders)
        addBankToMenu (menu, subfolder, nextId);

    for (const auto& file : bank.presets)
        menu.addItem (nextId++, getPresetDisplayName (file));

    parent.addSubMenu (bank.name, menu, true);
}

// The clear sends no notification, so rebuilding the list never loads a preset. Numbering starts
// at 2 after "-init-", so ID − 2 indexes model.listPresets().
void PresetSelector::updatePresetsList()
{
    presetList.clear (juce::dontSendNotification);
    presetList.addItem ("-init-", 1);

    int nextId = 2;

    for (const auto& bank : model.listBanks())
        addBankToMenu (*presetList.getRootMenu(), bank, nextId);
}

// A selected ID of 0 comes from updatePresetName resetting the selection and is not a choice. The
// previous ID and name are kept so that a preset which fails to load leaves the shown preset as it
// was.
void PresetSelector::presetListChanged()
{
    const auto selectedId = presetList.getSelectedId();

    if (selectedId == 0)
        return;

    const auto previousId = presetId;
    const auto previousName = presetName;

    presetId = selectedId;
    presetName = presetList.getItemText (presetList.indexOfItemId (selectedId));

    // Cleared here rather than by updatePresetName, which leaves a pending selection alone.
    presetList.setSelectedId (0, juce::dontSendNotification);

    if (selectedId == 1)
    {
        model.applyDefaults();
        presetPath = {};
    }
    else
    {
        // The disk is listed anew here, so it may hold fewer presets than the menu that was
        // clicked.
        auto files = getPresetFiles();
        auto index = selectedId - 2;

        // A stale ID falls back to the first preset. Example: the menu was built with five presets
        // and ID 6 (index 4) is picked, but only three remain, so the list is rebuilt and the
        // first file loads as ID 2. With no presets left, the previous ID and name come back and
        // nothing loads.
        if (index >= files.size())
        {
            // The folders changed since the list was built.
            updatePresetsList();
            index = 0;

            if (files.isEmpty())
            {
                presetId = previousId;
                presetName = previousName;
            }
            else
            {
                presetId = 2;
                presetName = getPresetDisplayName (files.getReference (0));
            }
        }

        if (index < files.size())
        {
            const auto& file = files.getReference (index);

            // A file that does not read leaves the parameters, presetPath and the reference
            // untouched and restores the previous ID and name.
            if (auto root = PresetModel::readFile (file).root)
            {
                presetPath = file.getFullPathName();
                loadParamsFromXML (*root);
            }
            else
            {
                presetId = previousId;
                presetName = previousName;
            }
        }
    }

    updatePresetName (false, false);

    // presetLoaded runs after every non-zero choice, whether or not a preset was loaded.
    if (presetLoaded)
        presetLoaded();
}

// model.apply also makes the loaded values the reference, so the name shows without '*' until a
// parameter moves.
void PresetSelector::loadParamsFromXML (const juce::XmlElement& xml)
{
    model.apply (xml);
    updatePresetName (false, false);
}

// getNumItems counts "-init-" and every preset in the submenus, and the IDs run 1 to count without
// gaps, so count is the last preset's ID. Example with four presets (count 5): from ID 1 or 2 the
// choice wraps to 5, from 4 it goes to 3, and a stale ID 7 becomes 2. The notification is
// asynchronous, so the load happens later in presetListChanged.
void PresetSelector::selectPrevious()
{
    const auto current = presetId;
    const auto count = presetList.getNumItems();
    const auto target = current < 3 ? count : (count < current - 1 ? 2 : current - 1);

    presetList.setSelectedId (target, juce::sendNotificationAsync);
}

// Example with count 5: from 1 the choice goes to 2, from 3 to 4, and from 5 it wraps to 2,
// skipping "-init-".
void PresetSelector::selectNext()
{
    const auto current = presetId;
    const auto count = presetList.getNumItems();
    const auto target = current < 1 ? count : (current < count ? current + 1 : 2);

    presetList.setSelectedId (target, juce::sendNotificationAsync);
}

std::unique_ptr<juce::XmlElement> PresetSelector::createPresetXml (const juce::String& presetNameToWrite) const
{
    return model.createPresetXml (presetNameToWrite);
}

// Writes the current parameters without any dialog, and the selection, name and reference stay as
// they are.
juce::Result PresetSelector::savePresetTo (const juce::File& file)
{
    juce::File written;
    return model.save (file, written);
}

juce::File PresetSelector::getSaveLocation() const
{
    // The dialog opens there even before the first save; if it cannot be created the
    // save itself says why.
    model.getUserFolder().createDirectory();
    return model.getUserFolder();
}

// The dialog answers after this returns, so the SafePointer drops the choice if the selector has
// been deleted meanwhile.
void PresetSelector::save()
{
    if (!saveDialog)
        return;

    juce::Component::SafePointer<PresetSelector> safeThis (this);

    saveDialog (getSaveLocation(), "*" + extension,
                [safeThis] (const juce::File& chosen)
                {
                    if (auto* selector = safeThis.getComponent())
                        selector->saveChosenFile (chosen);
                });
}

// An empty file means the dialog was cancelled.
void PresetSelector::saveChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto file = PresetModel::withExtension (chosen);

    // The dialog warned about the name as typed, not about the one with the extension.
    if (file != chosen && file.exists() && confirmOverwrite)
    {
        juce::Component::SafePointer<PresetSelector> safeThis (this);
        confirmOverwrite (file,
                          [safeThis, file] (bool replace)
                          {
                              if (auto* selector = safeThis.getComponent(); selector != nullptr && replace)
                                  selector->writeAndSelect (file);
                          });
        return;
    }

    writeAndSelect (file);
}

void PresetSelector::writeAndSelect (const juce::File& file)
{
    juce::File written;

    // On failure the selection, name and reference are left unchanged.
    if (const auto result = model.save (file, written); result.failed())
    {
        if (onSaveFailed)
            onSaveFailed (file, result.getErrorMessage());

        return;
    }

    // The written file becomes the selection only when it lies in a listed folder. The reference
    // is read back from disk, so it holds the values a later load would set, and a file that does
    // not read back makes the defaults the reference. A file saved elsewhere keeps the previous
    // ID, name, path and reference.
    updatePresetsList();

    const auto files = getPresetFiles();
    const auto index = indexOfPath (files, written.getFullPathName());

    if (index >= 0)
    {
        presetId = index + 2;
        presetName = getPresetDisplayName (written);
        model.setReference (PresetModel::readFile (written).root.get());
        presetPath = written.getFullPathName();
    }

    updatePresetName (false, false);
}

// The saved fields may point at a file that has moved in the enumeration or is gone:
// the path wins over the stored ID; without a path the ID is kept only when the file
// there still carries the saved name. Anything that cannot be confirmed falls back to ID 1.
void PresetSelector::resynchroniseWithSavedPreset()
{
    const auto files = getPresetFiles();

    // ID 1 always means the defaults, whatever name or path is stored.
    if (presetId == 1)
    {
        presetName = "-init-";
        model.setReference (nullptr);
    }
    else if (presetPath.isNotEmpty())
    {
        const auto index = indexOfPath (files, presetPath);

        if (index >= 0)
        {
            const auto& file = files.getReference (index);
            presetId = index + 2;
            presetName = getPresetDisplayName (file);
            model.setReference (PresetModel::readFile (file).root.get());
        }
        else
        {
            presetId = 1;
            model.setReference (nullptr);
        }
    }
    else
    {
        const auto index = presetId - 2;

        // isPositiveAndBelow also rejects an ID of 0, which gives index -1.
        if (juce::isPositiveAndBelow (index, files.size()) &&
            getPresetDisplayName (files.getReference (index)) == presetName)
        {
            model.setReference (PresetModel::readFile (files.getReference (index)).root.get());
        }
        else
        {
            presetId = 1;
            model.setReference (nullptr);
        }
    }

    updatePresetName (false, false);
}

// updatePresetName runs only when the modified state flips, not on every tick, so the text is
// refitted only on a change.
void PresetSelector::timerCallback()
{
    const auto marked = presetName.endsWithChar ('*');
    const auto modified = model.isModified();

    if (modified && !marked)
        updatePresetName (true, false);
    else if (!modified && marked)
        updatePresetName (false, true);
}

void PresetSelector::updatePresetName (bool markModified, bool clearModified)
{
    if (markModified && !presetName.endsWithChar ('*'))
        presetName << "*";

    if (clearModified && presetName.endsWithChar ('*'))
        presetName = presetName.dropLastCharacters (1);

    // Only the shown copy is shortened to 79% of the list width; presetName keeps the full text,
    // and the repaint happens only when that copy changes.
    auto shownName = presetName;
    SimpleDropdownLook::fitTextToWidth ((int) (0.79f * (float) presetList.getWidth()), dropdownLook.labelFont,
                                        shownName);

    if (shownName != presetList.getTextWhenNothingSelected())
    {
        presetList.setTextWhenNothingSelected (shownName);
        presetList.repaint();
    }

    // A selection whose change message has not arrived yet is left for the change
    // handler, which clears it; clearing it here would lose the user's choice.
    if (presetList.getSelectedId() == 0)
        presetList.setSelectedId (0, juce::sendNotificationAsync);
}

void PresetSelector::paint (juce::Graphics&) {}

// The save button takes the right-hand slice, capped at the full width, and the list is centred in
// the rest with equal margins. The arrows sit at the list's right end, shifted by arrowOffset and
// inset vertically by arrowMargin. The slice is split in half: for an arrow width of 31, previous
// gets 15 and next gets 16.
void PresetSelector::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    const auto saveWidth = juce::jmin ((int) ((float) width / saveWidthDivisor), width);
    saveArea = {width - saveWidth, 0, saveWidth, height};

    const auto remaining = width - saveWidth;
    const auto margin = (int) ((float) remaining / listMarginDivisor);
    listArea = {margin, 0, remaining - 2 * margin, height};

    const auto listWidth = listArea.getWidth();
    const auto arrowWidth = juce::jmin ((int) ((float) listWidth / arrowWidthDivisor), listWidth);
    const auto arrowMargin = (int) ((float) height / arrowMarginDivisor);
    arrowArea = {listArea.getRight() - arrowWidth + (int) arrowOffset, arrowMargin, arrowWidth,
                 height - 2 * arrowMargin};

    saveButton.setBounds (saveArea);
    presetList.setBounds (listArea);

    auto arrowButtons = arrowArea;
    previousButton.setBounds (arrowButtons.removeFromLeft (juce::jmin (arrowWidth / 2, arrowWidth)));
    nextButton.setBounds (arrowButtons);

    // The name's fit depends on the list width, so it is refitted after every layout.
    updatePresetName (false, false);
}
} // namespace OV
