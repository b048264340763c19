/*
 * Drives the preset bar against real files in temporary folders and checks what the processor and
 * the dropdown show afterwards. Each fixture test writes preset files with writePreset or
 * writeText, calls updatePresetsList so the bar rereads the folders, then selects by combo-box ID
 * or clicks an arrow and pumps the message loop so the notification arrives before the checks. The
 * processor's presetId, presetName and presetPath fields are the shared state: the bar writes them
 * on load, save and resynchronisation, and tests also set them directly to place the bar. Menu IDs
 * follow one rule: 1 is init, and the file at index i of getPresetFiles has ID i + 2.
 * timerCallback is called by hand to run the star check on demand.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "HostRecorder.h"
#include "PresetBarFixture.h"
#include "ScopedPreferencesHome.h"
#include "Presets/PresetModel.h"
#include "Presets/PresetSelector.h"
#include "Resources/FontDaysOne.h"

#include <utility>
#include <vector>

using namespace Dovrel;

namespace PresetSelectorTest
{
// Runs the message loop for 50 ms so that messages posted by an asynchronous combo-box selection
// or by Button::triggerClick are handled before the test looks at the processor; save, selectNext
// and selectPrevious are also followed by a pump where a test needs their effects.
void deliverAsyncMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

// Creates the parent folders first, since replaceWithText does not make missing directories; used
// for files whose text must not be a well-formed preset.
void writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text));
}

// Writes a root element named xmlToSave with one numeric attribute per pair; an empty list gives a
// preset that names no parameter, so loading it sets every listed parameter to its default.
void writePreset (const juce::File& file, std::initializer_list<std::pair<const char*, double>> values)
{
    juce::XmlElement xml ("xmlToSave");
    for (const auto& [id, value] : values)
        xml.setAttribute (id, value);

    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (xml.writeTo (file));
}

/** The menu as the user sees it: submenu titles (depth first, as they open), and the
    items' texts by ID. */
struct Menu
{
    // Titles in the order readMenuInto meets them, so a nested folder follows its parent, e.g.
    // Factory then Deeper.
    juce::StringArray folders;
    // Leaf items only, as item ID and text; submenu entries never land here.
    std::vector<std::pair<int, juce::String>> items;
    // Parallel to folders: entry k tells whether submenu k is enabled.
    std::vector<bool> folderEnabled;
};

// Walks the popup depth first: a leaf is recorded and the loop moves on, while a submenu first
// adds its title and enabled flag and then has its own items read by recursion, so the items of
// every level end up in one flat list in menu order.
void readMenuInto (const juce::PopupMenu& popup, Menu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        auto& item = it.getItem();
        if (item.subMenu == nullptr)
        {
            menu.items.emplace_back (item.itemID, item.text);
            continue;
        }

        menu.folders.add (item.text);
        menu.folderEnabled.push_back (item.isEnabled);
        readMenuInto (*item.subMenu, menu);
    }
}

// Starts from the combo box's root popup so submenus and their items are included.
Menu readMenu (juce::ComboBox& list)
{
    Menu menu;
    readMenuInto (*list.getRootMenu(), menu);
    return menu;
}

class PresetSelectorTest : public PresetBarFixture
{
protected:
    // A real font and a 600 by 30 size give the bar a layout, so the list has a width against
    // which long names are shortened.
    PresetSelectorTest()
    {
        selector.dropdownLook.labelFont = OV::getFontDaysOne (17.0f);
        selector.setSize (600, 30);
    }

    // Paths are relative to the machine-wide presets folder, e.g. "Factory/A.ovpreset"; the write
    // helpers create the bank folder.
    juce::File presetFile (const juce::String& relativePath) const { return presetsFolder.getChildFile (relativePath); }

    // Reads the parameter's current value in its own range, not normalised.
    float raw (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    // getDefaultValue is normalised to 0..1, so it is converted back to the parameter's range to
    // be comparable with raw.
    float defaultOf (const juce::String& id) const
    {
        auto* parameter = processor.apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Takes a value in the parameter's range and normalises it, so the change reaches the state
    // and any host listener as a user move would.
    void set (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // ID 1 is init and file IDs start after it, so index i gives ID i + 2; a file not in the list
    // gives indexOf -1 and so maps to ID 1, init.
    int idOf (const juce::File& file) const { return selector.getPresetFiles().indexOf (file) + 2; }

    // Selects asynchronously, as the dropdown does on a click, then pumps the loop so the load has
    // happened on return.
    void select (int itemId)
    {
        selector.getPresetList().setSelectedId (itemId, juce::sendNotificationAsync);
        deliverAsyncMessages();
    }

    void select (const juce::File& file) { select (idOf (file)); }

    // Loads leave the selected ID at 0, so the current name is the text shown for no selection;
    // that is what the user reads.
    juce::String shownName() { return selector.getPresetList().getTextWhenNothingSelected(); }
};

TEST (PresetSelectorFolders, DefaultFolderIsUnderTheMachineWideApplicationData)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                              .getChildFile ("Application Support/Orvane/Dovrel VX/Presets");
    // The folder is the common application data directory plus a fixed relative path ending in the
    // given name and Presets.
    EXPECT_EQ (OV::PresetSelector::defaultPresetsFolder ("Dovrel VX"), expected);
}

TEST (PresetSelectorNames, DisplayNameDropsTheExtensionEvenWhenDoubled)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"/p/A.ovpreset", "A"}, {"/p/x.ovpreset.ovpreset", "x"}, {"/p/Warm.Tape.ovpreset", "Warm.Tape"}};

    // Traces: x.ovpreset.ovpreset loses both extensions and shows x, while Warm.Tape.ovpreset
    // keeps the inner dot because Tape is not the preset extension.
    for (const auto& [path, expected] : cases)
        EXPECT_EQ (OV::PresetSelector::getPresetDisplayName (juce::File (path)), expected) << path;
}

TEST_F (PresetSelectorTest, ConstructionShowsInitAndTheSaveDialogOpensInTheUsersOwnFolder)
{
    // Created when a save needs it, not by merely opening the editor.
    EXPECT_EQ (selector.getUserFolder(), userFolder);
    // The order of checks matters: the folder must be missing after construction, and asking for
    // getSaveLocation is what creates it, as the isDirectory check after it shows.
    EXPECT_FALSE (userFolder.exists());
    EXPECT_EQ (selector.getSaveLocation(), userFolder);
    EXPECT_TRUE (userFolder.isDirectory());
    EXPECT_EQ (selector.getPresetsFolder(), presetsFolder);
    EXPECT_EQ (shownName(), "-init-");
    // Init is shown as the no-selection text, not as a selected item 1.
    EXPECT_EQ (selector.getPresetList().getSelectedId(), 0);
    EXPECT_EQ (selector.getSaveButton().getComponentID(), "Save");
    EXPECT_EQ (selector.getPreviousButton().getName(), "prevPresetButton");
    EXPECT_EQ (selector.getNextButton().getName(), "nextPresetButton");
}

TEST_F (PresetSelectorTest, MenuListsThePresetsOfEverySubfolderWithConsecutiveIds)
{
    writePreset (presetFile ("Factory/B.ovpreset"), {});
    writePreset (presetFile ("Factory/A.ovpreset"), {});
    writePreset (presetFile ("Factory/Deeper/D.ovpreset"), {});
    writeText (presetFile ("Factory/readme.txt"), "not a preset");
    writePreset (presetFile ("User/C.ovpreset"), {});
    writePreset (userFolder.getChildFile ("E.ovpreset"), {});
    writePreset (presetFile ("Extra/x.ovpreset.ovpreset"), {});
    // A dot folder is listed like any other bank.
    writePreset (presetFile (".hidden/H.ovpreset"), {});
    // A file directly in the presets folder belongs to no bank and stays out of both the menu and
    // getPresetFiles.
    writePreset (presetFile ("Loose.ovpreset"), {});
    // Rebuilds the menu and the file list from disk after the writes above.
    selector.updatePresetsList();

    // Banks in name order; in each, subfolders first; the machine-wide "User" folder and
    // the user's own are one bank; files lying loose in the presets folder are not listed.
    const auto menu = readMenu (selector.getPresetList());
    // Deeper comes right after Factory because the walk is depth first, and .hidden first because
    // a dot sorts before letters.
    EXPECT_EQ (menu.folders, juce::StringArray ({".hidden", "Extra", "Factory", "Deeper", "User"}));
    const std::vector<std::pair<int, juce::String>> expected{{1, "-init-"}, {2, "H"}, {3, "x"}, {4, "D"},
                                                             {5, "A"},      {6, "B"}, {7, "C"}, {8, "E"}};
    // IDs run from 2 without gaps across banks and nesting levels; E from the user's own folder
    // follows C in the one User bank.
    EXPECT_EQ (menu.items, expected);

    // Loading, saving and resynchronising find files by the same enumeration.
    const auto files = selector.getPresetFiles();
    // Seven presets: readme.txt and Loose.ovpreset are the two written files not counted.
    ASSERT_EQ (files.size(), 7);
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ (OV::PresetSelector::getPresetDisplayName (files[i]), menu.items[(size_t) i + 1].second);
    // Here the user's own E comes last in the merged bank, after the machine-wide C.
    EXPECT_EQ (files[6], userFolder.getChildFile ("E.ovpreset"));
}

TEST_F (PresetSelectorTest, MenuAndArrowsFollowNameOrderWithNumbersByValueAndIgnoringCase)
{
    // Created in an order no file system sorts by.
    for (const char* path : {"mastering/Preset 10.ovpreset", "Dynamics/punch.ovpreset", "Dynamics/Preset 2.ovpreset",
                             "Dynamics/preset 1.ovpreset", "Dynamics/Attack.ovpreset", "Bank 10/X.ovpreset",
                             "Bank 9/Y.ovpreset", "mastering/Preset 9.ovpreset", "Dynamics/Preset 10.ovpreset"})
        writePreset (presetFile (path), {});
    // One empty folder at the top and one nested in a folder with no presets, to show that neither
    // gets a submenu.
    for (const char* empty : {"Empty", "Nested/Empty too"})
        presetFile (empty).createDirectory();
    selector.updatePresetsList();

    const auto menu = readMenu (selector.getPresetList());
    // Folders without a preset, nested or not, are left out, as is the empty "User".
    EXPECT_EQ (menu.folders, juce::StringArray ({"Bank 9", "Bank 10", "Dynamics", "mastering"}));
    juce::StringArray names;
    for (const auto& [id, text] : menu.items)
        names.add (text);
    // Bank 9 precedes Bank 10 because digit runs compare as numbers; preset 1 and Preset 2 sort
    // together despite case; punch follows Preset 10 since u sorts after r.
    EXPECT_EQ (names, juce::StringArray ({"-init-", "Y", "X", "Attack", "preset 1", "Preset 2", "Preset 10", "punch",
                                          "Preset 9", "Preset 10"}));

    // The arrows walk the same order.
    processor.presetId = 1;
    juce::StringArray walked;
    // Nine clicks, one per file, reach the last file without wrapping.
    for (int i = 0; i < 9; ++i)
    {
        selector.getNextButton().triggerClick();
        deliverAsyncMessages();
        // Strips the presets folder prefix and its slash so paths compare relative to that folder,
        // independent of the temporary folder's location.
        walked.add (processor.presetPath.fromFirstOccurrenceOf (presetsFolder.getFullPathName() + "/", false, false));
    }
    EXPECT_EQ (walked, juce::StringArray ({"Bank 9/Y.ovpreset", "Bank 10/X.ovpreset", "Dynamics/Attack.ovpreset",
                                           "Dynamics/preset 1.ovpreset", "Dynamics/Preset 2.ovpreset",
                                           "Dynamics/Preset 10.ovpreset", "Dynamics/punch.ovpreset",
                                           "mastering/Preset 9.ovpreset", "mastering/Preset 10.ovpreset"}));
}

TEST_F (PresetSelectorTest, ArrowsStepThroughThePresetsAndWrapPastInit)
{
    writePreset (presetFile ("Factory/A.ovpreset"), {});
    writePreset (presetFile ("Factory/B.ovpreset"), {});
    writePreset (presetFile ("User/C.ovpreset"), {});
    selector.updatePresetsList();

    const auto files = selector.getPresetFiles();
    ASSERT_EQ (files.size(), 3);
    // IDs of the first and last of the three files, by the i + 2 rule.
    const int first = 2, last = 4;

    struct Step
    {
        int from;
        bool next;
        int to;
    };
    // Read as from, direction, to: next from the last wraps to the first, previous from the first
    // wraps to the last, from init previous goes to the last and next to the first; the final two
    // are plain middle steps.
    const std::vector<Step> steps{{last, true, first}, {first, false, last}, {1, false, last},
                                  {1, true, first},    {3, true, 4},         {3, false, 2}};

    for (const auto& step : steps)
    {
        // presetId is set directly so each step starts from a known place without a prior load.
        processor.presetId = step.from;
        (step.next ? selector.getNextButton() : selector.getPreviousButton()).triggerClick();
        deliverAsyncMessages();

        // Maps the expected ID back to its file, e.g. ID 4 is files[2].
        const auto& file = files[step.to - 2];
        EXPECT_EQ (processor.presetId, step.to) << step.from << (step.next ? " next" : " previous");
        EXPECT_EQ (processor.presetName, OV::PresetSelector::getPresetDisplayName (file));
        EXPECT_EQ (processor.presetPath, file.getFullPathName());
        // Arrow loads, like menu loads, leave the dropdown with nothing selected.
        EXPECT_EQ (selector.getPresetList().getSelectedId(), 0);
    }
}

TEST_F (PresetSelectorTest, WithoutPresetsNextLoadsNothingAndPreviousResetsToInit)
{
    // mix is moved first so a load or a reset shows in its value.
    set ("mix", 0.3f);

    selector.selectNext();
    deliverAsyncMessages();
    // With no files next has nowhere to go, so the ID and the values stay as they were.
    EXPECT_EQ (processor.presetId, 1);
    EXPECT_FLOAT_EQ (raw ("mix"), 0.3f);

    // Previous from init with an empty list lands on init itself and resets the parameters, unlike
    // next.
    selector.selectPrevious();
    deliverAsyncMessages();
    EXPECT_EQ (processor.presetId, 1);
    EXPECT_EQ (processor.presetName, "-init-");
    EXPECT_FLOAT_EQ (raw ("mix"), defaultOf ("mix"));
}

TEST_F (PresetSelectorTest, SelectingAPresetSetsItsValuesDefaultsForMissingOnesAndNeverBypassAll)
{
    const auto file = presetFile ("Factory/Partial.ovpreset");
    // bypassAll is among the stored values to show that the load ignores it.
    writePreset (file, {{"thresholdTopLow", 0.25}, {"numBands", 2.0}, {"preGain", -0.5}, {"bypassAll", 0.0}});
    selector.updatePresetsList();

    // mix, gainLow and oversampleMode are absent from the file, so these moves must be undone to
    // defaults; bypassAll is switched on to see it survive the load.
    set ("mix", 0.3f);
    set ("gainLow", 0.5f);
    set ("oversampleMode", 2.0f);
    set ("bypassAll", 1.0f);

    select (file);

    EXPECT_FLOAT_EQ (raw ("thresholdTopLow"), 0.25f);
    EXPECT_FLOAT_EQ (raw ("numBands"), 2.0f);
    EXPECT_FLOAT_EQ (raw ("preGain"), -0.5f);
    // thresholdBottomLow and lowBandCutoff were never moved and are checked too, so defaults hold
    // for untouched parameters as well.
    for (const char* missing : {"mix", "gainLow", "oversampleMode", "thresholdBottomLow", "lowBandCutoff"})
        EXPECT_FLOAT_EQ (raw (missing), defaultOf (missing)) << missing;
    EXPECT_FLOAT_EQ (raw ("bypassAll"), 1.0f);

    // The only file has ID 2.
    EXPECT_EQ (processor.presetId, 2);
    EXPECT_EQ (processor.presetName, "Partial");
    EXPECT_EQ (processor.presetPath, file.getFullPathName());
    // The loaded file's XML is kept as the reference that the star check compares against.
    EXPECT_EQ (selector.getLastLoadedPreset().getDoubleAttribute ("thresholdTopLow"), 0.25);
    EXPECT_EQ (shownName(), "Partial");
    EXPECT_EQ (selector.getPresetList().getSelectedId(), 0);
}

TEST_F (PresetSelectorTest, InitResetsTheListedParametersButNotBypassAll)
{
    const auto file = presetFile ("Factory/A.ovpreset");
    writePreset (file, {{"mix", 0.4}});
    selector.updatePresetsList();
    select (file);
    // bypassAll is turned on after the load, so what init does with it is what gets tested.
    set ("bypassAll", 1.0f);

    select (1);

    EXPECT_FLOAT_EQ (raw ("mix"), defaultOf ("mix"));
    EXPECT_FLOAT_EQ (raw ("bypassAll"), 1.0f);
    EXPECT_EQ (processor.presetId, 1);
    EXPECT_EQ (processor.presetName, "-init-");
    // Init has no file: the path is cleared and the reference left with no attributes.
    EXPECT_EQ (processor.presetPath, "");
    EXPECT_EQ (selector.getLastLoadedPreset().getNumAttributes(), 0);
}

// A host in touch or latch automation records a preset load as the user's move: every
// parameter the load sets arrives as its own begin, value, end.
TEST_F (PresetSelectorTest, LoadingAPresetOrInitIsOneGesturePerParameter)
{
    const auto file = presetFile ("Factory/Moves.ovpreset");
    writePreset (file, {{"mix", 0.4}, {"numBands", 2.0}});
    selector.updatePresetsList();

    // Runs the check for the file's ID and then for init, so the second pass moves back what the
    // preset load set.
    for (const auto item : {idOf (file), 1})
    {
        SCOPED_TRACE (item == 1 ? "init" : "preset");
        set ("depth", 0.3f); // something for the load to move back
        // One recorder per listed parameter, attached before the load so it sees the whole
        // gesture; bypassAll is not among ids.
        std::vector<std::unique_ptr<HostRecorder>> recorders;
        for (const auto& id : ids)
            recorders.push_back (std::make_unique<HostRecorder> (*processor.apvts.getParameter (id)));

        select (item);

        int moved = 0;
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const auto& events = recorders[i]->events;
            if (events.empty())
                continue; // the parameter kept its value: nothing to tell the host
            // A moved parameter must report exactly one begin, one value and one end, in that
            // order.
            EXPECT_EQ (events, (std::vector<std::string>{"begin", "value", "end"})) << ids[i];
            ++moved;
        }
        // In the preset pass at least mix and numBands move, in the init pass mix, numBands and
        // depth go back, so two or more moves are expected each time.
        EXPECT_GE (moved, 2);
    }
}

TEST_F (PresetSelectorTest, AFileThatDoesNotParseChangesNothing)
{
    const auto good = presetFile ("Factory/Good.ovpreset");
    const auto broken = presetFile ("Factory/Broken.ovpreset");
    writePreset (good, {{"mix", 0.4}});

    // Plain text, then documents that would hang or crash JUCE's parser.
    for (const char* text : {"mix=0.9, not XML", "<xmlToSave mix=\"0.9\"><b=\"<?x?>\"/></xmlToSave>",
                             "<!DOCTYPE x [<!ENTITY e \"x&e;\">]><xmlToSave mix=\"&e;\"/>"})
    {
        SCOPED_TRACE (text);
        // The same path is rewritten on each pass, so each malformed text is tried in turn after a
        // fresh load of the good file.
        writeText (broken, text);
        selector.updatePresetsList();
        select (good);
        // A change after the load plus a timer tick puts a star on the name, so the checks below
        // also show that a refused file keeps the star.
        set ("gainLow", 0.5f);
        selector.timerCallback();
        ASSERT_EQ (processor.presetName, "Good*");

        select (broken);

        EXPECT_FLOAT_EQ (raw ("mix"), 0.4f);
        EXPECT_FLOAT_EQ (raw ("gainLow"), 0.5f);
        // Every field, including the reference XML, still refers to Good.
        EXPECT_EQ (processor.presetId, idOf (good));
        EXPECT_EQ (processor.presetName, "Good*");
        EXPECT_EQ (processor.presetPath, good.getFullPathName());
        EXPECT_EQ (selector.getLastLoadedPreset().getDoubleAttribute ("mix"), 0.4);
    }
}

TEST_F (PresetSelectorTest, StaleSelectionFallsBackToTheFirstFileAfterRebuilding)
{
    for (const char* name : {"One", "Two", "Three"})
        writePreset (presetFile (juce::String ("Factory/") + name + ".ovpreset"), {{"mix", 0.5}});
    selector.updatePresetsList();

    auto files = selector.getPresetFiles();
    // Deleted without telling the bar, so its menu still offers IDs 3 and 4.
    files[1].deleteFile();
    files[2].deleteFile();
    // Rewritten with another mix, so the loaded value shows the file was read after the rebuild.
    writePreset (files[0], {{"mix", 0.2}});

    // ID 4 pointed at a deleted file; after the rebuild the list has only two items, and the bar
    // falls back to ID 2, the first file.
    select (4);

    EXPECT_EQ (processor.presetId, 2);
    EXPECT_EQ (processor.presetName, OV::PresetSelector::getPresetDisplayName (files[0]));
    EXPECT_EQ (processor.presetPath, files[0].getFullPathName());
    EXPECT_FLOAT_EQ (raw ("mix"), 0.2f);
    // Init plus the one remaining file.
    EXPECT_EQ (selector.getPresetList().getNumItems(), 2);
}

TEST_F (PresetSelectorTest, SavingWritesTheCurrentValuesAndSelectsTheNewFile)
{
    writePreset (presetFile ("Factory/A.ovpreset"), {});
    selector.updatePresetsList();
    set ("thresholdTopLow", 0.3f);
    set ("gainMid", -0.55f);
    set ("numBands", 2.0f);
    // bypassAll is moved too; the checks below show it is not written.
    set ("bypassAll", 1.0f);

    juce::File offeredLocation;
    juce::String offeredPattern;
    // Replaces the file chooser: it records what the bar offers and answers at once with a name in
    // the offered folder.
    selector.saveDialog = [&] (const juce::File& location, const juce::String& pattern, auto onChosen)
    {
        offeredLocation = location;
        offeredPattern = pattern;
        onChosen (location.getChildFile ("Mine.ovpreset"));
    };

    selector.getSaveButton().triggerClick();
    deliverAsyncMessages();

    const auto saved = selector.getUserFolder().getChildFile ("Mine.ovpreset");
    EXPECT_EQ (offeredLocation, selector.getUserFolder());
    EXPECT_EQ (offeredPattern, "*.ovpreset");
    ASSERT_TRUE (saved.existsAsFile());

    // Builds the expected document the same way: each listed ID in processor order with its raw
    // value as a double, then preset_name and plugin_version, the version being the fixture's
    // 1.1.1.
    juce::XmlElement expected ("xmlToSave");
    for (const auto& id : ids)
        expected.setAttribute (id, (double) raw (id));
    expected.setAttribute ("preset_name", "Mine");
    expected.setAttribute ("plugin_version", "1.1.1");
    const auto text = saved.loadFileAsString();
    EXPECT_EQ (text, expected.toString());
    // The saved text equals XmlElement::toString with default options, which is why it opens with
    // a UTF-8 declaration and a CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    const auto xml = juce::parseXML (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "xmlToSave");
    // The listed IDs plus the name and version fields; their order is checked by index below.
    ASSERT_EQ (xml->getNumAttributes(), (int) ids.size() + 2);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ (xml->getAttributeName ((int) i), ids[i]);
        // Each value must read as the var string of the same float widened to double.
        EXPECT_EQ (xml->getAttributeValue ((int) i), juce::var ((double) raw (ids[i])).toString()) << ids[i];
    }
    EXPECT_EQ (xml->getAttributeName ((int) ids.size()), "preset_name");
    EXPECT_EQ (xml->getStringAttribute ("preset_name"), "Mine");
    EXPECT_EQ (xml->getAttributeName ((int) ids.size() + 1), "plugin_version");
    EXPECT_EQ (xml->getStringAttribute ("plugin_version"), "1.1.1");
    EXPECT_FALSE (xml->hasAttribute ("bypassAll"));

    // Init, A and the new file.
    EXPECT_EQ (selector.getPresetList().getNumItems(), 3);
    EXPECT_EQ (processor.presetId, idOf (saved));
    EXPECT_EQ (processor.presetName, "Mine");
    EXPECT_EQ (processor.presetPath, saved.getFullPathName());
    // The saved values become the reference, so the tick below finds no change and adds no star.
    EXPECT_EQ (selector.getLastLoadedPreset().getDoubleAttribute ("gainMid"), (double) raw ("gainMid"));

    selector.timerCallback();
    EXPECT_EQ (processor.presetName, "Mine");
}

TEST_F (PresetSelectorTest, CancelledOrFailedSaveChangesNoPresetFieldAndAFailureSaysWhy)
{
    // A regular file named blocker makes any path beneath it impossible to create, whatever the
    // user's rights.
    const auto blocker = temporary.folder.getChildFile ("blocker");
    writeText (blocker, "a file where a folder would have to be");
    const auto unwritable = blocker.getChildFile ("Sub/Mine.ovpreset");

    juce::Array<juce::File> failures;
    juce::StringArray reasons;
    selector.onSaveFailed = [&] (const juce::File& file, const juce::String& reason)
    {
        failures.add (file);
        reasons.add (reason);
    };

    // The empty File plays a cancel, which is not reported; unwritable is a real failure.
    for (const auto& chosen : {juce::File(), unwritable})
    {
        selector.saveDialog = [&] (const juce::File&, const juce::String&, auto onChosen) { onChosen (chosen); };
        selector.save();

        EXPECT_EQ (processor.presetId, 1);
        EXPECT_EQ (processor.presetName, "-init-");
        EXPECT_EQ (processor.presetPath, "");
    }

    // Exactly one report, for the unwritable file, and none for the cancel.
    EXPECT_EQ (failures, juce::Array<juce::File> ({unwritable}));
    ASSERT_EQ (reasons.size(), 1);
    // The reason names the folder that could not be made, not only the file.
    EXPECT_TRUE (reasons[0].contains (unwritable.getParentDirectory().getFullPathName())) << reasons[0];
}

// The machine-wide presets folder belongs to root; a user who is not saves into a folder
// of their own, and the preset is in the list and selected at once.
TEST_F (PresetSelectorTest, ASaveWithoutRightsOnTheMachineWideFolderLandsInTheUsersOwnAndIsSelected)
{
    writePreset (presetFile ("Factory/A.ovpreset"), {});
    writePreset (presetFile ("User/Admin's.ovpreset"), {});
    const auto machineUser = presetFile ("User");
    ASSERT_TRUE (machineUser.setReadOnly (true)); // as installed: drwxr-xr-x, owned by root
    // Factory is locked too, so no machine-wide bank can take the save.
    ASSERT_TRUE (presetsFolder.getChildFile ("Factory").setReadOnly (true));
    selector.updatePresetsList();
    set ("mix", 0.4f);

    juce::File offered;
    selector.saveDialog = [&] (const juce::File& location, const juce::String&, auto onChosen)
    {
        offered = location;
        onChosen (location.getChildFile ("Night Drive")); // typed without the extension
    };
    selector.save();

    const auto saved = userFolder.getChildFile ("Night Drive.ovpreset");
    // The dialog opens in the user's own folder even though a machine-wide User bank exists.
    EXPECT_EQ (offered, userFolder);
    EXPECT_TRUE (saved.existsAsFile());
    // No file without the extension is left behind.
    EXPECT_FALSE (userFolder.getChildFile ("Night Drive").exists());
    // The locked machine-wide User folder still holds only Admin's.
    EXPECT_EQ (machineUser.getNumberOfChildFiles (juce::File::findFiles), 1);

    const auto menu = readMenu (selector.getPresetList());
    // One User bank, merging the machine-wide folder and the user's own.
    EXPECT_EQ (menu.folders, juce::StringArray ({"Factory", "User"}));
    // The new file is the last item, with its ID by the i + 2 rule.
    EXPECT_EQ (menu.items.back(), std::make_pair (idOf (saved), juce::String ("Night Drive")));
    EXPECT_EQ (processor.presetId, idOf (saved));
    EXPECT_EQ (processor.presetName, "Night Drive");
    EXPECT_EQ (processor.presetPath, saved.getFullPathName());
    EXPECT_EQ (shownName(), "Night Drive");
    selector.timerCallback();
    EXPECT_EQ (processor.presetName, "Night Drive");

    // Write rights are given back so the temporary folder's recursive delete can remove these
    // folders.
    machineUser.setReadOnly (false);
    presetsFolder.getChildFile ("Factory").setReadOnly (false);
}

TEST_F (PresetSelectorTest, TheExtensionIsAddedOnlyWhenMissingAndAnExistingFileIsReplacedOnlyWhenConfirmed)
{
    struct Case
    {
        const char* typed;
        const char* written;
    };
    // Vocal 1.5 shows that a dot in the name is not taken as an extension; Shout.OVPRESET shows
    // that the extension is matched regardless of case.
    for (const auto& c : {Case{"Plain", "Plain.ovpreset"}, Case{"Vocal 1.5", "Vocal 1.5.ovpreset"},
                          Case{"Given.ovpreset", "Given.ovpreset"}, Case{"Shout.OVPRESET", "Shout.OVPRESET"}})
    {
        selector.saveDialog = [&] (const juce::File& location, const juce::String&, auto onChosen)
        { onChosen (location.getChildFile (c.typed)); };
        selector.save();
        EXPECT_TRUE (userFolder.getChildFile (c.written).existsAsFile()) << c.typed;
        EXPECT_EQ (processor.presetPath, userFolder.getChildFile (c.written).getFullPathName()) << c.typed;
    }

    // "Plain" again: the dialog saw no file of that name, so the bar asks.
    const auto existing = userFolder.getChildFile ("Plain.ovpreset");
    // The file now holds mix 0.25, written without the dialog's knowledge.
    ASSERT_TRUE (existing.replaceWithText ("<xmlToSave mix=\"0.25\"/>"));
    set ("mix", 0.75f);
    selector.saveDialog = [&] (const juce::File& location, const juce::String&, auto onChosen)
    { onChosen (location.getChildFile ("Plain")); };

    // First decline, then accept: a declined overwrite keeps 0.25, an accepted one writes the
    // current 0.75.
    for (const bool replace : {false, true})
    {
        juce::File asked;
        selector.confirmOverwrite = [&] (const juce::File& file, std::function<void (bool)> answer)
        {
            asked = file;
            answer (replace);
        };
        selector.save();

        // The bar asks about the full file, with the extension it added.
        EXPECT_EQ (asked, existing);
        const auto stored = juce::parseXML (existing);
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->getDoubleAttribute ("mix"), replace ? 0.75 : 0.25) << replace;
    }
}

TEST_F (PresetSelectorTest, StarMarksValuesThatMovedFromTheLoadedPreset)
{
    const auto file = presetFile ("Factory/P.ovpreset");
    writePreset (file, {{"thresholdTopLow", 0.25}});
    selector.updatePresetsList();
    select (file);

    struct Move
    {
        float offset;
        bool marked;
    };

    // 0.01 either way must mark and 0.0005 must not, so the bar compares with a tolerance lying
    // between the two.
    for (const auto& move : {Move{0.01f, true}, Move{-0.01f, true}, Move{0.0005f, false}})
    {
        set ("thresholdTopLow", 0.25f + move.offset);
        selector.timerCallback();
        EXPECT_EQ (processor.presetName, move.marked ? "P*" : "P") << move.offset;
        EXPECT_EQ (shownName(), processor.presetName);

        // Each move is undone and the star must go again, so marking is not sticky.
        set ("thresholdTopLow", 0.25f);
        selector.timerCallback();
        EXPECT_EQ (processor.presetName, "P");
        EXPECT_EQ (shownName(), "P");
    }

    // A parameter the file does not mention is compared with its default.
    set ("mix", 0.5f);
    // mix is absent from P, so 0.5 is compared with mix's default and, differing from it, brings
    // the star.
    selector.timerCallback();
    EXPECT_EQ (processor.presetName, "P*");
}

TEST_F (PresetSelectorTest, InitGetsAStarAfterAnyChange)
{
    // Without any change the tick leaves init unmarked.
    selector.timerCallback();
    EXPECT_EQ (processor.presetName, "-init-");

    set ("gainHigh", 0.2f);
    selector.timerCallback();
    EXPECT_EQ (processor.presetName, "-init-*");
    EXPECT_EQ (shownName(), "-init-*");
}

TEST_F (PresetSelectorTest, RunningTimerAddsAndRemovesTheStar)
{
    set ("speed", 0.5f);
    // The bar's own timer runs here instead of a manual tick, within 300 ms of the message loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (processor.presetName, "-init-*");

    set ("speed", defaultOf ("speed"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (processor.presetName, "-init-");
}

TEST_F (PresetSelectorTest, LongNamesAreShortenedToTheListWithoutChangingThePresetName)
{
    // Set directly, with no load; the resizes below reshape the shown text from it.
    processor.presetName = "A preset name far too long for a narrow list";

    selector.setSize (120, 30);
    const auto shortened = shownName();
    EXPECT_TRUE (shortened.endsWith ("...")) << shortened;
    // The shown text is a prefix of the name followed by an ellipsis, while the name itself keeps
    // its full length.
    EXPECT_TRUE (processor.presetName.startsWith (shortened.dropLastCharacters (3)));

    // Wide enough, the full name returns, so the shortening is redone on each resize.
    selector.setSize (1600, 30);
    EXPECT_EQ (shownName(), processor.presetName);
}

TEST_F (PresetSelectorTest, LayoutSplitsTheBarByItsDivisors)
{
    selector.arrowWidthDivisor = 6.5f;
    selector.arrowMarginDivisor = 3.4f;
    selector.arrowOffset = -4.72f;
    selector.setSize (354, 25);

    // Save: 354 / 6 = 59; list: 295 less 295 / 23 = 12 on each side; arrows: 271 / 6.5 = 41
    // wide, 25 / 3.4 = 7 down, shifted by -4.
    EXPECT_EQ (selector.getSaveButton().getBounds(), juce::Rectangle<int> (295, 0, 59, 25));
    EXPECT_EQ (selector.getPresetList().getBounds(), juce::Rectangle<int> (12, 0, 271, 25));
    // Arrows: the list ends at 12 + 271 = 283, less their 41 width and the -4 shift gives x 238;
    // the 41 pixels split as 20 for previous and 21 for next, and 25 less 7 above and below leaves
    // 11 high.
    EXPECT_EQ (selector.getPreviousButton().getBounds(), juce::Rectangle<int> (238, 7, 20, 11));
    EXPECT_EQ (selector.getNextButton().getBounds(), juce::Rectangle<int> (258, 7, 21, 11));
}

TEST_F (PresetSelectorTest, ResynchronisationFollowsTheSavedFields)
{
    const auto a = presetFile ("Factory/A.ovpreset");
    const auto b = presetFile ("Factory/B.ovpreset");
    const auto broken = presetFile ("Factory/Broken.ovpreset");
    writePreset (a, {{"mix", 0.25}});
    writePreset (b, {{"mix", 0.75}});
    writeText (broken, "no xml here");
    selector.updatePresetsList();

    struct Case
    {
        const char* what;
        int id;
        juce::String name, path;
        int expectedId;
        juce::String expectedName;
        double expectedReferenceMix; // 0 when the reference is empty
    };

    // Traces: a path that exists wins over a stale ID and name, giving A's ID, name and reference;
    // a path that is gone falls to ID 1 but keeps the saved name; with no path, a name equal to a
    // listed file's is matched; a broken file is found by path yet leaves the reference empty.
    const std::vector<Case> cases{
        {"init", 1, "A", a.getFullPathName(), 1, "-init-", 0.0},
        {"path found", 9, "Old name*", a.getFullPathName(), idOf (a), "A", 0.25},
        {"path gone", idOf (a), "Gone", presetFile ("Factory/Gone.ovpreset").getFullPathName(), 1, "Gone", 0.0},
        {"no path, name matches", idOf (a), "A", "", idOf (a), "A", 0.25},
        {"no path, other name", idOf (a), "B", "", 1, "B", 0.0},
        {"path of a broken file", 2, "Broken", broken.getFullPathName(), idOf (broken), "Broken", 0.0},
    };

    for (const auto& c : cases)
    {
        select (b); // leaves B's values as the reference, which every case replaces or clears
        ASSERT_EQ (selector.getLastLoadedPreset().getDoubleAttribute ("mix"), 0.75);

        processor.presetId = c.id;
        processor.presetName = c.name;
        processor.presetPath = c.path;
        selector.resynchroniseWithSavedPreset();

        EXPECT_EQ (processor.presetId, c.expectedId) << c.what;
        EXPECT_EQ (processor.presetName, c.expectedName) << c.what;
        EXPECT_EQ (shownName(), c.expectedName) << c.what;
        EXPECT_EQ (selector.getLastLoadedPreset().getDoubleAttribute ("mix"), c.expectedReferenceMix) << c.what;
        // An empty reference and a zero mix go together, so the table's 0.0 means the reference
        // was cleared.
        EXPECT_EQ (selector.getLastLoadedPreset().getNumAttributes() == 0, c.expectedReferenceMix == 0.0) << c.what;
    }
}

TEST_F (PresetSelectorTest, ValuesThatAreNoFiniteNumbersTakeTheirDefaults)
{
    const auto file = presetFile ("Factory/Damaged.ovpreset");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xmlToSave mix=\"nan\" depth=\"inf\" speed=\"0.25\"/>"));
    selector.updatePresetsList();
    // mix and depth are moved so their defaults can only come from the load, while speed's number
    // is applied as stored.
    set ("mix", 0.3f);
    set ("depth", 0.2f);

    select (file);

    EXPECT_FLOAT_EQ (raw ("mix"), defaultOf ("mix"));
    EXPECT_FLOAT_EQ (raw ("depth"), defaultOf ("depth"));
    EXPECT_FLOAT_EQ (raw ("speed"), 0.25f);
}

TEST (PresetSelectorFolders, TheUsersOwnFolderIsUnderTheXdgDataHome)
{
    // The variable is saved here and restored after the cases, so the rest of the program sees it
    // as it was.
    const char* previous = std::getenv ("XDG_DATA_HOME");
    // Copied into a juce::String, since the text getenv points to may change once setenv runs.
    const juce::String saved (previous != nullptr ? previous : "");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::String relative ("Orvane/Dovrel VX/Presets/User");

    struct Case
    {
        const char* dataHome; // nullptr: not set
        juce::File expected;
    };
    // A relative path is not a valid XDG base directory and is ignored.
    for (const auto& c : {Case{"/srv/data home", juce::File ("/srv/data home").getChildFile (relative)},
                          Case{"relative/share", home.getChildFile (".local/share").getChildFile (relative)},
                          Case{nullptr, home.getChildFile (".local/share").getChildFile (relative)}})
    {
        // POSIX setenv with overwrite on, or unsetenv for the case with no variable.
        if (c.dataHome != nullptr)
            ::setenv ("XDG_DATA_HOME", c.dataHome, 1);
        else
            ::unsetenv ("XDG_DATA_HOME");

        EXPECT_EQ (OV::PresetModel::defaultUserFolder ("Dovrel VX"), c.expected)
            << (c.dataHome != nullptr ? c.dataHome : "(unset)");
    }

    if (previous != nullptr)
        ::setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_DATA_HOME");
}

// A damaged or hand-edited preset loads as values the parameters can hold; the "*" is
// judged against those, so it is off straight after loading and on at the first real
// change, also of a parameter whose text was no number.
TEST_F (PresetSelectorTest, DamagedPresetsLoadUnmarkedAndAreMarkedAtTheFirstRealChange)
{
    struct Case
    {
        const char* id;
        const char* text;
        const char* loadsAs; // "default", "start", "end" of the range, or a number
    };
    // Traces: texts that are no finite number, such as nan, 1e400, lots or 0.5x, load the default;
    // out-of-range numbers clamp, 2.5 to mix's end and -3 to thresholdTopLow's start; numBands 2.4
    // rounds to 2 and linearPhase 0.7 to 1; spaces around 0.25 are ignored.
    const Case cases[] = {
        {"mix", "nan", "default"},           {"depth", "inf", "default"},
        {"speed", "-inf", "default"},        {"noise", "1e400", "default"},
        {"preGain", "lots", "default"},      {"gainLow", "", "default"},
        {"postDrive", "0.5x", "default"},    {"mix", "2.5", "end"},
        {"thresholdTopLow", "-3", "start"},  {"numBands", "2.4", "2"},
        {"oversampleMode", "7", "end"},      {"linearPhase", "0.7", "1"},
        {"lowBandCutoff", " 0.25 ", "0.25"},
    };

    const auto file = presetFile ("Factory/Damaged.ovpreset");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + "=\"" + c.text + "\"");
        writeText (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xmlToSave " + juce::String (c.id) + "=\"" +
                             c.text + "\"/>");
        selector.updatePresetsList();
        // Init first, then the parameter is moved off its default, so a load to the default shows
        // as a change.
        select (1);
        set (c.id, defaultOf (c.id) == 0.0f ? 0.5f : 0.0f); // somewhere else first
        select (file);

        // The range in the parameter's own units, used for the start and end cases and for the far
        // move below.
        const auto& range = processor.apvts.getParameter (c.id)->getNormalisableRange();
        const juce::String loadsAs (c.loadsAs);
        const auto expected = loadsAs == "default" ? defaultOf (c.id)
                              : loadsAs == "start" ? range.start
                              : loadsAs == "end"   ? range.end
                                                   : loadsAs.getFloatValue();
        EXPECT_FLOAT_EQ (raw (c.id), expected);

        // Straight after the load the value matches what the file became, not its raw text, so no
        // star.
        selector.timerCallback();
        EXPECT_EQ (processor.presetName, "Damaged");

        // Moves to whichever end of the range lies farther from the loaded value, so the change is
        // as large as the range allows; a value at the start moves to the end.
        const auto elsewhere = expected - range.start > range.end - expected ? range.start : range.end;
        set (c.id, elsewhere);
        selector.timerCallback();
        EXPECT_EQ (processor.presetName, "Damaged*");

        // Setting the loaded value back clears the star, showing the reference holds the clamped
        // or defaulted value.
        set (c.id, expected);
        selector.timerCallback();
        EXPECT_EQ (processor.presetName, "Damaged");
    }
}

// Files that are no preset, or only part of one, are refused whole: the bar keeps what
// it had, just as dovrel-render refuses them.
TEST_F (PresetSelectorTest, TruncatedFilesAndOtherRootsChangeNothing)
{
    const auto good = presetFile ("Factory/Good.ovpreset");
    const auto bad = presetFile ("Factory/Bad.ovpreset");
    writePreset (good, {{"mix", 0.4}});

    for (const char* text : {"<?xml version=\"1.0\"?>\r\n<xmlToSave mix=\"0.9\" speed=\"0.1\"",
                             "<xmlToSave mix=\"0.9\"><child/>", "<Params mix=\"0.9\"/>", "<preset mix=\"0.9\"/>", ""})
    {
        SCOPED_TRACE (text);
        writeText (bad, text);
        selector.updatePresetsList();
        select (good);

        select (bad);

        EXPECT_FLOAT_EQ (raw ("mix"), 0.4f);
        // speed appears only in the truncated text, so its default shows that no part of that file
        // was applied.
        EXPECT_FLOAT_EQ (raw ("speed"), defaultOf ("speed"));
        EXPECT_EQ (processor.presetId, idOf (good));
        EXPECT_EQ (processor.presetPath, good.getFullPathName());
    }
}
} // namespace PresetSelectorTest
