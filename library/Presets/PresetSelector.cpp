#include "PresetSelector.h"

#include "PathData/OVPathData.h"
#include "../Xml/SafeXml.h"

namespace OV
{
juce::File PresetSelector::defaultPresetsFolder (const juce::String& productFolderName)
{
    return juce::File (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getFullPathName() +
                       "/Application Support/Orvane/" + productFolderName + "/Presets");
}

PresetSelector::PresetSelector (const juce::String& prefix, juce::AudioProcessorValueTreeState& parametersToUse,
                                const std::vector<juce::String>& ids, juce::String& name, juce::String& path, int& id,
                                const juce::String& versionText, std::function<void()> onPresetLoaded,
                                const juce::String& productFolderName, const juce::File& presetsFolderToUse)
    : parameters (parametersToUse),
      parameterIds (ids),
      presetName (name),
      presetPath (path),
      version (versionText),
      namePrefix (prefix),
      presetId (id),
      presetLoaded (std::move (onPresetLoaded)),
      presetsFolder (presetsFolderToUse == juce::File() ? defaultPresetsFolder (productFolderName) : presetsFolderToUse)
{
    presetsFolderPath = presetsFolder.getFullPathName();
    userFolder = presetsFolder.getChildFile ("User");
    // May fail (no rights, or something else in the way); saving then falls back to
    // a folder of the user's.
    userFolder.createDirectory();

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

    onSaveFailed = [] (const juce::File& file)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save preset",
                                                "The preset could not be saved to\n" + file.getFullPathName());
    };

    buttonLook.style = 1;
    buttonLook.useComponentID = true;
    buttonLook.backgroundColour = juce::Colour (0xfff1f1f1);
    buttonLook.foregroundColour = juce::Colour (0xff0f0b0c);
    buttonLook.pressedColour = juce::Colour (0xffbd3b3b);
    buttonLook.outlineDivisor = 8.0f;
    buttonLook.cornerDivisor = 5.0f;

    juce::Path arrow;
    arrow.loadPathFromData (presetArrowsPathData, sizeof (presetArrowsPathData));
    nextButton.setShape (arrow, false, true, false);
    arrow.applyTransform (juce::AffineTransform::rotation (3.14159f));
    previousButton.setShape (arrow, false, true, false);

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

    startTimer (100);
}

PresetSelector::~PresetSelector()
{
    stopTimer();
    presetList.setLookAndFeel (nullptr);
    saveButton.setLookAndFeel (nullptr);
}

juce::String PresetSelector::getPresetDisplayName (const juce::File& file)
{
    const juce::String ext (presetExtension);
    auto name = file.getFileNameWithoutExtension();

    if (name.endsWith (ext))
        name = name.dropLastCharacters (ext.length());

    return name;
}

juce::Array<juce::File> PresetSelector::getPresetFolders() const
{
    return presetsFolder.findChildFiles (juce::File::findDirectories, false);
}

juce::Array<juce::File> PresetSelector::getPresetFilesIn (const juce::File& folder) const
{
    juce::Array<juce::File> presets;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
        if (file.getFileName().contains (extension))
            presets.add (file);

    return presets;
}

juce::Array<juce::File> PresetSelector::getPresetFiles() const
{
    juce::Array<juce::File> presets;

    for (const auto& folder : getPresetFolders())
        presets.addArray (getPresetFilesIn (folder));

    return presets;
}

int PresetSelector::indexOfPath (const juce::Array<juce::File>& files, const juce::String& path)
{
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFullPathName() == path)
            return i;

    return -1;
}

void PresetSelector::updatePresetsList()
{
    presetList.clear (juce::dontSendNotification);
    presetList.addItem ("-init-", 1);

    auto* rootMenu = presetList.getRootMenu();
    int nextId = 2;

    for (const auto& folder : getPresetFolders())
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&dropdownLook);

        for (const auto& file : getPresetFilesIn (folder))
            menu.addItem (nextId++, getPresetDisplayName (file));

        rootMenu->addSubMenu (getPresetDisplayName (folder), menu, true);
    }
}

void PresetSelector::clearLastLoadedPreset()
{
    lastLoadedPreset.removeAllAttributes();
    lastLoadedPreset.deleteAllChildElements();
}

void PresetSelector::setLastLoadedPreset (const juce::XmlElement* root)
{
    if (root == nullptr)
    {
        clearLastLoadedPreset();
        return;
    }

    lastLoadedPreset = *root;
    lastLoadedPreset.setTagName ("lastLoadedPreset");
}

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
        for (const auto& id : parameterIds)
            if (auto* parameter = parameters.getParameter (id))
                parameter->setValueNotifyingHost (parameter->getDefaultValue());

        clearLastLoadedPreset();
        presetPath = {};
    }
    else
    {
        auto files = getPresetFiles();
        auto index = selectedId - 2;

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

            if (auto root = SafeXml::parseFile (file).element)
            {
                setLastLoadedPreset (root.get());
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

    if (presetLoaded)
        presetLoaded();
}

void PresetSelector::loadParamsFromXML (const juce::XmlElement& xml)
{
    for (const auto& id : parameterIds)
    {
        auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr)
            continue;

        // A missing value, or one that is no finite number, takes the default.
        const auto attribute = namePrefix + id;
        const auto value = SafeXml::getFiniteDouble (xml, attribute)
                               .value_or ((double) parameter->convertFrom0to1 (parameter->getDefaultValue()));

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
    }

    updatePresetName (false, false);
}

void PresetSelector::selectPrevious()
{
    const auto current = presetId;
    const auto count = presetList.getNumItems();
    const auto target = current < 3 ? count : (count < current - 1 ? 2 : current - 1);

    presetList.setSelectedId (target, juce::sendNotificationAsync);
}

void PresetSelector::selectNext()
{
    const auto current = presetId;
    const auto count = presetList.getNumItems();
    const auto target = current < 1 ? count : (current < count ? current + 1 : 2);

    presetList.setSelectedId (target, juce::sendNotificationAsync);
}

std::unique_ptr<juce::XmlElement> PresetSelector::createPresetXml (const juce::String& presetNameToWrite) const
{
    auto xml = std::make_unique<juce::XmlElement> ("xmlToSave");

    for (const auto& id : parameterIds)
        if (auto* value = parameters.getRawParameterValue (id))
            xml->setAttribute (namePrefix + id, (double) value->load());

    xml->setAttribute ("preset_name", presetNameToWrite);
    xml->setAttribute ("plugin_version", version);
    return xml;
}

bool PresetSelector::savePresetTo (const juce::File& file)
{
    if (file == juce::File())
        return false;

    const auto folder = file.getParentDirectory();

    if (!folder.isDirectory() && !folder.createDirectory())
        return false;

    return createPresetXml (file.getFileNameWithoutExtension())->writeTo (file);
}

juce::File PresetSelector::getSaveLocation() const
{
    if (userFolder.isDirectory() && userFolder.hasWriteAccess())
        return userFolder;

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (documents.isDirectory() && documents.hasWriteAccess())
        return documents;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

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

void PresetSelector::saveChosenFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    if (!savePresetTo (file))
    {
        if (onSaveFailed)
            onSaveFailed (file);

        return;
    }

    updatePresetsList();

    const auto files = getPresetFiles();
    const auto index = indexOfPath (files, file.getFullPathName());

    if (index >= 0)
    {
        const auto& saved = files.getReference (index);
        const auto root = SafeXml::parseFile (saved).element;

        presetId = index + 2;
        presetName = getPresetDisplayName (saved);
        setLastLoadedPreset (root.get());
        presetPath = file.getFullPathName();
    }

    updatePresetName (false, false);
}

// The saved fields may point at a file that has moved in the enumeration or is gone:
// the path wins over the stored ID; without a path the ID is kept only when the file
// there still carries the saved name. Anything that cannot be confirmed falls back to ID 1.
void PresetSelector::resynchroniseWithSavedPreset()
{
    const auto files = getPresetFiles();

    if (presetId == 1)
    {
        presetName = "-init-";
        clearLastLoadedPreset();
    }
    else if (presetPath.isNotEmpty())
    {
        const auto index = indexOfPath (files, presetPath);

        if (index >= 0)
        {
            const auto& file = files.getReference (index);
            presetId = index + 2;
            presetName = getPresetDisplayName (file);
            setLastLoadedPreset (SafeXml::parseFile (file).element.get());
        }
        else
        {
            presetId = 1;
            clearLastLoadedPreset();
        }
    }
    else
    {
        const auto index = presetId - 2;

        if (juce::isPositiveAndBelow (index, files.size()) &&
            getPresetDisplayName (files.getReference (index)) == presetName)
        {
            setLastLoadedPreset (SafeXml::parseFile (files.getReference (index)).element.get());
        }
        else
        {
            presetId = 1;
            clearLastLoadedPreset();
        }
    }

    updatePresetName (false, false);
}

void PresetSelector::timerCallback()
{
    const auto modified = presetName.endsWithChar ('*');

    for (const auto& id : parameterIds)
    {
        auto* parameter = parameters.getParameter (id);
        auto* current = parameters.getRawParameterValue (id);

        if (parameter == nullptr || current == nullptr)
            continue;

        const auto attribute = namePrefix + id;
        const auto reference = lastLoadedPreset.hasAttribute (attribute)
                                   ? lastLoadedPreset.getDoubleAttribute (attribute)
                                   : (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (std::abs ((double) current->load() - reference) > 0.001)
        {
            if (!modified)
                updatePresetName (true, false);

            return;
        }
    }

    if (modified)
        updatePresetName (false, true);
}

void PresetSelector::updatePresetName (bool markModified, bool clearModified)
{
    if (markModified && !presetName.endsWithChar ('*'))
        presetName << "*";

    if (clearModified && presetName.endsWithChar ('*'))
        presetName = presetName.dropLastCharacters (1);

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

    updatePresetName (false, false);
}
} // namespace OV
