#include "PreferencesManager.h"

namespace OV
{
PreferencesManager::PreferencesManager()
{
    setStorageParameters (createOptions());
}

juce::PropertiesFile::Options PreferencesManager::createOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".preferences";
    options.folderName = "Orvane";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = false;
    // Every change goes to disk at once, so several instances and a crashing host never lose
    // a choice.
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}
} // namespace OV
