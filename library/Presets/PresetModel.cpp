/*
 * Finds, reads, applies and saves preset XML files for a fixed list of parameter ids in an
 * AudioProcessorValueTreeState. listBanks merges the factory folders and the user folders into
 * name-sorted banks through listFolders, and flatten turns that tree into one list of files.
 * readFile checks a file before apply uses it. apply records the values as the parameters will
 * hold them in reference and sets each parameter as a host gesture, and isModified compares the
 * live values against reference. save writes createPresetXml, which holds the prefixed parameter
 * values, the preset name and the version.
 */
#include "PresetModel.h"

#include "../Xml/SafeXml.h"

#include <cmath>
#include <cstdlib>

namespace OV
{
namespace
{
    // Deep enough for any sensible folder tree, and a stop for folder links that loop.
    constexpr int maximumFolderDepth = 8;

    bool isPresetFile (const juce::File& file)
    {
        // The extension may appear anywhere in the name, in any case, not only at its end.
        return file.getFileName().containsIgnoreCase (PresetModel::extension);
    }

    bool nameOrder (const juce::String& a, const juce::String& b)
    {
        // Natural order puts "Preset 2" before "Preset 10".
        const auto natural = a.compareNatural (b, false);
        // Names that differ only in case still get a fixed order.
        return natural != 0 ? natural < 0 : a.compare (b) < 0;
    }

    /** The folders' contents merged into one bank: subfolders of the same name become one. */
    PresetModel::Bank listFolders (const juce::String& name, const juce::Array<juce::File>& folders, int depth)
    {
        PresetModel::Bank bank;
        bank.name = name;

        // The same preset in two of the folders (a build installed beside the package)
        // is listed once, from the first folder.
        juce::StringArray subfolderNames, presetNames;
        // Folders are scanned in order, so when two folders hold the same display name, the copy
        // from the earlier folder is kept.
        for (const auto& folder : folders)
        {
            for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            {
                if (child.isDirectory())
                    subfolderNames.addIfNotAlreadyThere (child.getFileName());
                else if (isPresetFile (child) && presetNames.addIfNotAlreadyThere (PresetModel::getDisplayName (child)))
                    bank.presets.add (child);
            }
        }

        std::sort (bank.presets.begin(), bank.presets.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return nameOrder (PresetModel::getDisplayName (a), PresetModel::getDisplayName (b)); });
        std::sort (subfolderNames.begin(), subfolderNames.end(), nameOrder);

        // Subfolders are listed but not descended into at this depth, so presets below it never
        // appear.
        if (depth >= maximumFolderDepth)
            return bank;

        for (const auto& subfolderName : subfolderNames)
        {
            juce::Array<juce::File> subfolders;
            for (const auto& folder : folders)
                if (folder.getChildFile (subfolderName).isDirectory())
                    subfolders.add (folder.getChildFile (subfolderName));

            // The bank takes its name from the first folder that has this subfolder.
            auto subfolder = listFolders (PresetModel::getDisplayName (subfolders.getFirst()), subfolders, depth + 1);

            // Subfolders with no presets anywhere below them are dropped.
            if (!subfolder.presets.isEmpty() || !subfolder.subfolders.empty())
                bank.subfolders.push_back (std::move (subfolder));
        }

        return bank;
    }

    void addPresetsOf (const PresetModel::Bank& bank, juce::Array<juce::File>& result)
    {
        // Subfolders come first and the bank's own presets last, which fixes the order flatten
        // returns.
        for (const auto& subfolder : bank.subfolders)
            addPresetsOf (subfolder, result);

        result.addArray (bank.presets);
    }

    /** A plain decimal number, as our own files write them; anything else ("nan", "inf",
        "lots", "0.5x") is not read as one. */
    bool isPlainNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        // Example: "1e3" and "-0.5" pass, while "nan" fails on its letters and "e" fails for lack
        // of a digit.
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789+-.eE") && trimmed.containsAnyOf ("0123456789");
    }
} // namespace

juce::File PresetModel::defaultPresetsFolder (const juce::String& productFolderName)
{
    // Built as a path string under the common application data directory, with the product folder
    // name inserted.
    return juce::File (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getFullPathName() +
                       "/Application Support/Orvane/" + productFolderName + "/Presets");
}

juce::Array<juce::File> PresetModel::systemDataPresetsFolders (const juce::String& productFolderName)
{
    juce::Array<juce::File> folders;

#if JUCE_LINUX || JUCE_BSD
    // An unset or empty XDG_DATA_DIRS falls back to the usual default list; relative entries are
    // skipped below.
    const auto* dirs = std::getenv ("XDG_DATA_DIRS");
    auto list =
        juce::StringArray::fromTokens (dirs != nullptr && *dirs != 0 ? dirs : "/usr/local/share:/usr/share", ":", {});

    for (const auto& dir : list)
        if (juce::File::isAbsolutePath (dir))
            folders.addIfNotAlreadyThere (juce::File (dir).getChildFile ("Orvane/" + productFolderName + "/Presets"));
#else
    juce::ignoreUnused (productFolderName);
#endif

    return folders;
}

juce::File PresetModel::defaultUserFolder (const juce::String& productFolderName)
{
    // The user folder ends in userBankName, so it is itself the user bank.
    const auto relative = "Orvane/" + productFolderName + "/Presets/" + userBankName;

#if JUCE_LINUX || JUCE_BSD
    // The XDG base directories: user data lives under $XDG_DATA_HOME when that is an
    // absolute path, else under ~/.local/share.
    const juce::String dataHome (std::getenv ("XDG_DATA_HOME") != nullptr ? std::getenv ("XDG_DATA_HOME") : "");

    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile (relative);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/" + relative);
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (relative);
#endif
}

PresetModel::Reading PresetModel::readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    // A missing file and an unreadable one give the same message.
    if (!file.existsAsFile() || !file.loadFileAsData (bytes))
        return {nullptr, "cannot be read"};

    const auto text = SafeXml::decodeText (bytes.getData(), bytes.getSize());
    auto parsed = SafeXml::parseText (text);

    // The parser's own error text is appended to the message.
    if (parsed.element == nullptr)
        return {nullptr, "is not valid XML: " + parsed.error};

    // JUCE's parser takes a document cut off inside its root element as complete; a
    // half-written save would silently reset what it lost.
    if (!text.trimEnd().endsWithChar ('>'))
        return {nullptr, "is not valid XML: it ends inside an element (truncated?)"};

    // A wrong root tag gets a message naming both the tag found and the tag expected.
    if (!parsed.element->hasTagName (rootTag))
        return {nullptr, "is not a preset: its root element is \"" + parsed.element->getTagName() + "\", expected \"" +
                             rootTag + "\""};

    return {std::move (parsed.element), {}};
}

double PresetModel::valueFor (const juce::XmlElement& preset, const juce::String& attribute,
                              const juce::RangedAudioParameter& parameter, juce::StringArray* problems)
{
    const auto& range = parameter.getNormalisableRange();
    // Values are in the parameter's real units. A missing attribute keeps the default.
    auto value = (double) parameter.convertFrom0to1 (parameter.getDefaultValue());

    if (preset.hasAttribute (attribute))
    {
        const auto text = preset.getStringAttribute (attribute);
        const auto number = text.getDoubleValue();
        const auto what = "preset value " + attribute + "=\"" + text + "\"";

        // isPlainNumber rejects words such as "nan"; isfinite also rejects plain text that
        // overflows, such as "1e999".
        if (!isPlainNumber (text) || !std::isfinite (number))
        {
            if (problems != nullptr)
                problems->add (what + " is no finite number; the default is used");
        }
        else
        {
            // An out-of-range number is clamped to the range and, when problems is given,
            // reported.
            value = juce::jlimit ((double) range.start, (double) range.end, number);

            if (problems != nullptr && (number < (double) range.start || number > (double) range.end))
                problems->add (what + " is outside " + juce::String (range.start) + " to " + juce::String (range.end) +
                               "; clamped");
        }
    }

    // As the parameter will hold it: stepped parameters snap to their steps. A value
    // that only comes back with float noise is kept as written.
    const auto held = (double) parameter.convertFrom0to1 (parameter.convertTo0to1 ((float) value));
    // Example: a stepped parameter given 2.4 holds 2, a difference of 0.4, so 2 is returned. 0.3
    // coming back as 0.30000001 is within the tolerance, so 0.3 is kept. The tolerance is relative
    // for magnitudes above 1.
    return std::abs (held - value) <= 1.0e-6 * juce::jmax (1.0, std::abs (value)) ? value : held;
}

juce::String PresetModel::getDisplayName (const juce::File& file)
{
    const juce::String ext (extension);
    auto name = file.getFileNameWithoutExtension();

    // A name that still ends with the extension after its last suffix is removed loses that too,
    // so a display name never ends with the extension.
    if (name.endsWithIgnoreCase (ext))
        name = name.dropLastCharacters (ext.length());

    return name;
}

PresetModel::PresetModel (juce::AudioProcessorValueTreeState& parametersToUse, const std::vector<juce::String>& ids,
                          const juce::String& prefix, const juce::String& versionText,
                          const juce::String& productFolderName, const juce::File& folder,
                          const juce::File& userFolderToUse, const juce::Array<juce::File>& systemFolders)
    : parameters (parametersToUse),
      parameterIds (ids),
      namePrefix (prefix),
      version (versionText),
      presetsFolder (folder == juce::File() ? defaultPresetsFolder (productFolderName) : folder),
      userFolder (userFolderToUse == juce::File() ? defaultUserFolder (productFolderName) : userFolderToUse)
{
    // presetsFolder is added first, so its copies win over duplicates in the system folders.
    factoryFolders.add (presetsFolder);
    // The system data folders are looked up only when the default presets folder is used; an
    // explicit folder takes the given systemFolders instead.
    for (const auto& system : folder == juce::File() ? systemDataPresetsFolders (productFolderName) : systemFolders)
        factoryFolders.addIfNotAlreadyThere (system);
}

std::vector<PresetModel::Bank> PresetModel::listBanks() const
{
    // A bank of the same name in several factory folders is one bank.
    juce::StringArray factoryNames;
    // The user bank's name is skipped here because its folders are merged separately below.
    for (const auto& factory : factoryFolders)
        for (const auto& folder : factory.findChildFiles (juce::File::findDirectories, false))
            if (folder.getFileName() != userBankName)
                factoryNames.addIfNotAlreadyThere (folder.getFileName());

    // The user's own folder and a machine-wide "User" folder (presets an administrator
    // saved) are one bank.
    juce::Array<juce::File> userFolders{userFolder};
    // userFolder comes first, so the user's own copy of a preset wins over a machine-wide one.
    for (const auto& factory : factoryFolders)
        if (factory.getChildFile (userBankName).isDirectory())
            userFolders.addIfNotAlreadyThere (factory.getChildFile (userBankName));

    std::vector<Bank> banks;
    for (const auto& name : factoryNames)
    {
        juce::Array<juce::File> folders;
        for (const auto& factory : factoryFolders)
            if (factory.getChildFile (name).isDirectory())
                folders.add (factory.getChildFile (name));
        // Top-level banks start at depth 1, so with a maximum depth of 8 a folder at most seven
        // levels below a bank is listed.
        banks.push_back (listFolders (name, folders, 1));
    }
    banks.push_back (listFolders (userBankName, userFolders, 1));

    // Banks with no presets anywhere, including an empty user bank, are removed.
    banks.erase (std::remove_if (banks.begin(), banks.end(),
                                 [] (const Bank& bank) { return bank.presets.isEmpty() && bank.subfolders.empty(); }),
                 banks.end());
    // The user bank is sorted by name among the factory banks, not placed at a fixed end.
    std::sort (banks.begin(), banks.end(), [] (const Bank& a, const Bank& b) { return nameOrder (a.name, b.name); });
    return banks;
}

juce::Array<juce::File> PresetModel::flatten (const std::vector<Bank>& banks)
{
    juce::Array<juce::File> result;

    for (const auto& bank : banks)
        addPresetsOf (bank, result);

    return result;
}

void PresetModel::apply (const juce::XmlElement& preset)
{
    // reference is filled first, so parameters receive clamped, snapped values, and defaults where
    // attributes are missing, rather than raw attribute text.
    setReference (&preset);

    for (const auto& id : parameterIds)
        if (auto* parameter = parameters.getParameter (id))
            setAsGesture (*parameter,
                          parameter->convertTo0to1 ((float) reference.getDoubleAttribute (namePrefix + id)));
}

// One gesture per parameter, so that a host recording touch or latch automation takes
// a preset load as the user's move.
void PresetModel::setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // The begin/end pair around the change makes the host see one complete gesture per parameter.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void PresetModel::applyDefaults()
{
    for (const auto& id : parameterIds)
        if (auto* parameter = parameters.getParameter (id))
            setAsGesture (*parameter, parameter->getDefaultValue());

    // With reference cleared, isModified compares against the parameters' defaults.
    setReference (nullptr);
}

void PresetModel::setReference (const juce::XmlElement* preset)
{
    // Clearing first keeps no values left from an earlier preset.
    reference.removeAllAttributes();

    if (preset == nullptr)
        return;

    for (const auto& id : parameterIds)
        if (auto* parameter = parameters.getParameter (id))
            reference.setAttribute (namePrefix + id, (double) valueFor (*preset, namePrefix + id, *parameter));
}

bool PresetModel::isModified() const
{
    for (const auto& id : parameterIds)
    {
        auto* parameter = parameters.getParameter (id);
        auto* current = parameters.getRawParameterValue (id);

        // Ids not found in the tree are ignored rather than counted as modified.
        if (parameter == nullptr || current == nullptr)
            continue;

        const auto attribute = namePrefix + id;
        const auto expected = reference.hasAttribute (attribute)
                                  ? reference.getDoubleAttribute (attribute)
                                  : (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

        // The tolerance is 0.001 in real units for every parameter, whatever its range.
        if (std::abs ((double) current->load() - expected) > 0.001)
            return true;
    }

    return false;
}

std::unique_ptr<juce::XmlElement> PresetModel::createPresetXml (const juce::String& presetName) const
{
    auto xml = std::make_unique<juce::XmlElement> (rootTag);

    for (const auto& id : parameterIds)
        if (auto* value = parameters.getRawParameterValue (id))
            xml->setAttribute (namePrefix + id, (double) value->load());

    xml->setAttribute ("preset_name", presetName);
    xml->setAttribute ("plugin_version", version);
    return xml;
}

juce::File PresetModel::withExtension (const juce::File& chosen)
{
    // An empty File is returned unchanged so that save can reject it.
    if (chosen == juce::File() || chosen.getFileName().endsWithIgnoreCase (extension))
        return chosen;

    // Appended rather than replaced: "Vocal 1.5" keeps its ".5".
    return chosen.getSiblingFile (chosen.getFileName() + extension);
}

juce::Result PresetModel::save (const juce::File& chosen, juce::File& written) const
{
    const auto file = withExtension (chosen);

    // A name made only of whitespace is rejected.
    if (file == juce::File() || getDisplayName (file).trim().isEmpty())
        return juce::Result::fail ("The preset needs a name.");

    const auto folder = file.getParentDirectory();

    // A missing parent folder is created before writing.
    if (!folder.isDirectory() && !folder.createDirectory())
        return juce::Result::fail ("The folder \"" + folder.getFullPathName() + "\" could not be created.");

    if (file.isDirectory())
        return juce::Result::fail ("\"" + file.getFullPathName() + "\" is a folder.");

    // An existing file needs write access to itself; a new file needs write access to its folder.
    if (!(file.existsAsFile() ? file.hasWriteAccess() : folder.hasWriteAccess()))
        return juce::Result::fail ("You have no permission to write to \"" +
                                   (file.existsAsFile() ? file : folder).getFullPathName() + "\".");

    // The preset_name attribute comes from the file's display name, so the two always match.
    if (!createPresetXml (getDisplayName (file))->writeTo (file))
        return juce::Result::fail ("\"" + file.getFullPathName() + "\" could not be written (is the disk full?).");

    // written is set only on success, so callers can keep their old value on failure.
    written = file;
    return juce::Result::ok();
}
} // namespace OV
