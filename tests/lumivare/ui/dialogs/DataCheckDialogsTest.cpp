// The data check dialogs on a real current definition and data file, answered from the UI script: the
// verify data file dialog before a merge opens the data (asked or not, rebuild or not, the switch
// stored), record duplication (copy counts refused and kept, the link list, a link that is gone) and
// the unmapped variable links warning.
#include "DialogActions.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ITextControlData.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "PlatformControls.h"
#include "RsrcSpec.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "data/DefinitionFixture.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/output/LineTests.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"
#include "ui/dialogs/records/LVTRRecordDuplicationDialog.h"
#include "ui/dialogs/records/LVTRRecordListDialog.h"
#include "ui/dialogs/records/LVTRUnmappedVariableLinksWarningDialog.h"
#include "ui/dialogs/records/LVTRVerifyDataFileDialog.h"
#include "widgets/TLWWidgetHelpers.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
namespace fs = boost::filesystem;
using host::DialogAction;

// Runs the dialogs through scripted answers: a test queues the dialogs and alerts it expects,
// calls the function that shows them, then checks the return value, the stored preferences and the
// logged event lines. The fixture builds the definition and data file that these calls read
// through globals, so set-up order matters and TearDown has to undo it. The verify dialog also
// needs an index file, which BuildIndex makes by opening the data once. Tests that read widgets
// directly open a view without waiting, and close it before the same view is run from the script.
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
const DialogAction kShow = Act(DialogAction::kShow);

// Compares whole lines, so an expected string must match to the last space and suffix. The lines
// ending in "12" and in "12" disabled are therefore two different events, and a test can ask for
// both.
bool HasEvent(const std::string& line) {
    for (const std::string& event : host::UIScript::Events())
        if (event == line)
            return true;
    return false;
}

// rfind with start position 0 can match only at the beginning of the line, so this is a prefix
// test. It is true for an event of view 311 whatever follows the number, which suits the checks
// that the dialog did not appear.
bool SawVerifyDialog() {
    for (const std::string& event : host::UIScript::Events())
        if (event.rfind("dialog 0x1B9B00 view 311", 0) == 0)
            return true;
    return false;
}

// The current definition "People" (Id, Name, City) over three records, with the links "Town" on City,
// "Copies" on Id and the keyword link "_DATE".
class DataCheckDialogs : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The preferences are one global record that the tests and dialogs change, so these fields
        // get the same values before each test.
        gMergePrefs.fixedEmbeddedName = 0;
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.headerOption = 0;
        gMergePrefs.indexRecordNumberSection = 1;
        // This is the switch the verify dialog shows and stores. With 0 the merge would not ask,
        // and the tests that expect the dialog would be left with pending expectations.
        gMergePrefs.locateDataFile = 1;
        GetCurrentDefinitionName()[0] = 0;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        uint8 answer = 0;
        Str255 name = {0};
        ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
        dataPath = dataFolder.Path() + "/people.csv";
        // There is no header row, so the three lines are three records. The "(3 records)" text and
        // the CountRecords check rest on this.
        WriteWholeFile(dataPath, "1,Ann,Oslo\n2,Bob,Rome\n3,Cy,Lima\n");
        DefinitionNode* node = nullptr;
        ASSERT_EQ(CreateRecordDefinition(GetCurrentDefinitionSet(), PStr("People"), PStr("SIG"), nullptr,
                                         nullptr, nullptr, &node, noErr),
                  noErr);
        RecordDefinition* definition = &node->definition;
        const char* fields[] = {"Id", "Name", "City"};
        // Field numbers start at 1 and follow the columns of the data file: Id is 1, Name is 2,
        // City is 3.
        for (int16 i = 0; i < 3; ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(fields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        std::strcpy(definition->fixed.databaseFullPath, dataPath.c_str());
        for (const char* link : {"Town", "Copies", "_DATE"}) {
            ExtractionRecord record{};
            // Only "Town" begins with T and gets City; "Copies" and "_DATE" both get Id. The rest
            // of the record stays zero from its initializer.
            SetPString(record.field, sizeof(Str31), link[0] == 'T' ? "City" : "Id");
            // Starts at -1 so that the 0 checked below must have been written by the call.
            int16 result = -1;
            ASSERT_EQ(StoreExtractionRecord(GetCurrentDefinitionSet(), definition, PStr(link), &record,
                                            &result, noErr),
                      noErr);
            ASSERT_EQ(result, 0);
        }
        // The name has to be in place first, since FindCurrentDefinition takes no argument and
        // works from the current name.
        TLWCopyPString(GetCurrentDefinitionName(), PStr("People"));
        FindCurrentDefinition();
    }
    void TearDown() override {
        // Reached with a dialog only when a test ended early, for example at a failed ASSERT,
        // because tests that use Open close it and clear both pointers themselves.
        if (fDialog)
            fDialog->Close();
        fController.reset();
        fDialog.reset();
        // Data sources go before the definitions they were opened from. The current definition
        // pointer is cleared after the ring is disposed, so that it does not point into freed
        // nodes.
        ShutdownDataSources(noErr);
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        InProgramLumivare::TearDown();
    }

    // Looks the definition up by name on every call instead of keeping a pointer from SetUp. The
    // result stays null when the name is not found.
    static RecordDefinition* People() {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(PStr("People"), &definition, noErr);
        return definition;
    }

    // Opens the data once from its data file, so that the definition names an index file that exists.
    void BuildIndex() {
        // 9 is neither answer the tests look for, so the 0 below shows that the call really wrote
        // its result. The other tests start their answers at 9 or -1 for the same reason.
        uint8 failed = 9;
        ASSERT_EQ(OpenCurrentDefinitionData(&failed, noErr, dataPath.c_str()), noErr);
        ASSERT_EQ(failed, 0);
        ASSERT_NE(People(), nullptr);
        // The path can be read only after the open, which is what gives the definition its index
        // file.
        indexPath = People()->fixed.databasePath;
        ASSERT_TRUE(fs::is_regular_file(indexPath));
    }

    // Opens a view without waiting, so that its widgets can be read while it is open.
    IDialogController* Open(int32 view) {
        // The fixture members hold the references and the caller gets a borrowed pointer, valid
        // until fController is reset. Null means that the dialog could not be opened.
        fDialog.reset(OpenDialogWithoutWaiting(kLVTRPluginID, view));
        if (!fDialog)
            return nullptr;
        fController.reset(fDialog->QueryDialogController());
        return fController.get();
    }

    // Failures tell of dialogs that went differently from the script, and the pending count tells
    // of expected ones that never came up, so both are needed. The message after << is evaluated
    // only when the check fails, so front() is not called on an empty list.
    static void ExpectScriptDone() {
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }

    TempFolder dataFolder{"lumivare-datacheck"};
    std::string dataPath;
    std::string indexPath;
    InterfacePtr<IDialog> fDialog;
    // Declared after fDialog, so it is released first if the members are destroyed while still
    // set.
    InterfacePtr<IDialogController> fController;
};

// ---- verify data file ----

TEST_F(DataCheckDialogs, VerifyShowsTheSourceAndStoresTheSwitch) {
    // Without an index file the dialog is not asked at all. The script is reset after this, so
    // that events of the opening are not mixed with those of the dialog.
    BuildIndex();
    host::UIScript::Reset();
    // kShow logs the widgets before the box is changed. That is why the event checked below still
    // says "on" although OK then stores the switch as 0.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVerifyDataFileDialogRsrcID,
                                 {kShow, Act(DialogAction::kCheck, kLVTRVerifySwitchWidgetID, "off"), kOK});
    uint8 reindex = 9;
    EXPECT_EQ(VerifyDataFileBeforeMerge(People(), &reindex), 0);
    ExpectScriptDone();
    EXPECT_EQ(reindex, 0);
    EXPECT_EQ(gMergePrefs.locateDataFile, 0);
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 311:   widget 0x1DB403 static-text \"people.csv\""));
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 311:   widget 0x1DB469 static-text \"(3 records)\""));
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 311:   widget 0x1DB407 check-box "
                         "\"Verify the data file before each merge\" on"));

    // The switch off: the merge asks nothing.
    host::UIScript::Reset();
    EXPECT_EQ(VerifyDataFileBeforeMerge(People(), &reindex), 0);
    ExpectScriptDone();
    EXPECT_FALSE(SawVerifyDialog());

    // Cancel stops the merge and stores nothing.
    gMergePrefs.locateDataFile = 1;
    // The box is turned off before Cancel, so a preference still at 1 afterwards proves that the
    // change was dropped.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVerifyDataFileDialogRsrcID,
                                 {Act(DialogAction::kCheck, kLVTRVerifySwitchWidgetID, "off"), kCancel});
    EXPECT_EQ(VerifyDataFileBeforeMerge(People(), &reindex), 1);
    ExpectScriptDone();
    EXPECT_EQ(gMergePrefs.locateDataFile, 1);
    OpenSource* source = nullptr;
    int16 answer = 0;
    uint8 cancelled = 0;
    // The same cancel seen from the merge's side: the call returns noErr, and only the cancelled
    // flag and the null source tell the caller to stop.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVerifyDataFileDialogRsrcID, {kCancel});
    EXPECT_EQ(OpenDataSourceForMerge(People(), &source, &answer, nullptr, &cancelled, noErr), noErr);
    ExpectScriptDone();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(source, nullptr);
}

TEST_F(DataCheckDialogs, VerifyIsNotAskedWithoutAnIndexFileOrASourceName) {
    // No index yet: the first open builds it without asking.
    host::UIScript::Reset();
    uint8 reindex = 9;
    EXPECT_EQ(VerifyDataFileBeforeMerge(People(), &reindex), 0);
    EXPECT_EQ(reindex, 0);
    // The switch is still on here and the script is not reset after the opening, so the check
    // below covers BuildIndex as well as the direct call before it.
    BuildIndex();
    ExpectScriptDone();
    EXPECT_FALSE(SawVerifyDialog());

    // An index path that names no file.
    fs::remove(indexPath);
    EXPECT_EQ(VerifyDataFileBeforeMerge(People(), &reindex), 0);
    EXPECT_EQ(VerifyDataFileBeforeMerge(nullptr, &reindex), 0);
    ExpectScriptDone();
    EXPECT_FALSE(SawVerifyDialog());
}

TEST_F(DataCheckDialogs, TheUpdateButtonRebuildsTheIndexEvenWithTheSwitchTurnedOff) {
    BuildIndex();
    // BuildIndex leaves the data open, so the sources are closed before the time of the index file
    // is changed underneath them.
    ASSERT_EQ(CloseAllDataSources(noErr), noErr);
    // A time far in the past. An index built again gets a clearly later one, so the test can tell
    // reuse from rebuilding without waiting for the clock to move on.
    const std::time_t old = 1000000000;
    fs::last_write_time(indexPath, old);

    // OK reuses the index as it is.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVerifyDataFileDialogRsrcID, {kOK});
    OpenSource* source = nullptr;
    int16 answer = 0;
    int16 dataType = -1;
    uint8 cancelled = 9;
    ASSERT_EQ(OpenDataSourceForMerge(People(), &source, &answer, &dataType, &cancelled, noErr), noErr);
    ExpectScriptDone();
    EXPECT_EQ(cancelled, 0);
    EXPECT_NE(source, nullptr);
    EXPECT_EQ(fs::last_write_time(indexPath), old);

    // Unlike Cancel, the update button also ends the dialog with its changes kept, so both the
    // stored switch and the rebuilt index are checked.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVerifyDataFileDialogRsrcID,
                                 {Act(DialogAction::kCheck, kLVTRVerifySwitchWidgetID, "off"),
                                  Act(DialogAction::kPress, kLVTRVerifyUpdateIndexWidgetID)});
    // Cleared so that the check below cannot pass on the pointer left by the first open.
    source = nullptr;
    ASSERT_EQ(OpenDataSourceForMerge(People(), &source, &answer, &dataType, &cancelled, noErr), noErr);
    ExpectScriptDone();
    EXPECT_EQ(cancelled, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(dataType, 0);
    EXPECT_EQ(gMergePrefs.locateDataFile, 0) << "the switch is stored as shown";
    // The path is read from the definition again instead of from indexPath, so the check holds for
    // whichever file the definition names after the rebuild.
    EXPECT_GT(fs::last_write_time(People()->fixed.databasePath), old) << "the index was built again";
    int32 count = 0;
    EXPECT_EQ(CountRecords(source, 1, &count, noErr), noErr);
    EXPECT_EQ(count, 3);

    // Asked directly, the dialog answers the rebuild.
    gMergePrefs.locateDataFile = 1;
    // The box is not touched this time, so the switch must come back as the 1 it was set to.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVerifyDataFileDialogRsrcID,
                                 {Act(DialogAction::kPress, kLVTRVerifyUpdateIndexWidgetID)});
    uint8 reindex = 0;
    EXPECT_EQ(RunVerifyDataFileDialog(&reindex), 0);
    ExpectScriptDone();
    EXPECT_EQ(reindex, 1);
    EXPECT_EQ(gMergePrefs.locateDataFile, 1);
}

// ---- record duplication ----

TEST_F(DataCheckDialogs, DuplicationCopyCountsAreCheckedAndStored) {
    const std::string invalid = "The number of copies must be a whole number greater than 1.";
    struct Case {
        std::string typed;
        bool accepted;
    };
    // 1 is refused and 2 is the smallest count accepted. " 12 " shows that spaces around the
    // number do no harm. It has to stay last, because the checks after the loop read the 12 it
    // leaves in the preferences.
    const Case cases[] = {{"1", false},  {"0", false}, {"abc", false}, {"", false},
                          {"-3", false}, {"2", true},  {" 12 ", true}};
    for (const Case& c : cases) {
        host::UIScript::Reset();
        gMergePrefs.duplication26212 = 0;
        // A recognizable old count: a refused entry must leave the 7, an accepted one must replace
        // it.
        gMergePrefs.duplication26216 = 7;
        gMergePrefs.duplicateRecords = 0;
        // Item 1 is the fixed number of copies. It is chosen before the count is typed, because
        // the count field is enabled only in that mode.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRRecordDuplicationDialogRsrcID,
                                     {Act(DialogAction::kSelect, kLVTRDuplicationModeWidgetID, "1"),
                                      Act(DialogAction::kSet, kLVTRDuplicationCopiesWidgetID, c.typed),
                                      Act(DialogAction::kCheck, kLVTRDuplicationSwitchWidgetID, "on"), kOK});
        // A refused count does not end the dialog. The script expects the alert and then the same
        // dialog once more, where Cancel ends the run with copies still at -1.
        if (!c.accepted) {
            host::UIScript::ExpectAlert(invalid, "OK");
            host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRRecordDuplicationDialogRsrcID, {kCancel});
        }
        int32 copies = -1;
        PMString link("stale", PMString::kNoTranslate);
        const uint8 cancelled = RunRecordDuplicationDialog(&copies, &link);
        ExpectScriptDone();
        if (c.accepted) {
            EXPECT_EQ(cancelled, 0) << c.typed;
            // stoi skips the space in front and stops at the one behind, so " 12 " is compared as
            // 12. It is reached only for accepted entries, as it would throw on "abc" or an empty
            // string.
            EXPECT_EQ(copies, std::stoi(c.typed)) << c.typed;
            EXPECT_EQ(static_cast<int32>(gMergePrefs.duplication26212), 1) << c.typed;
            EXPECT_EQ(static_cast<int32>(gMergePrefs.duplication26216), copies) << c.typed;
            EXPECT_EQ(gMergePrefs.duplicateRecords, 1) << c.typed;
        } else {
            EXPECT_EQ(cancelled, 1) << c.typed;
            EXPECT_EQ(copies, -1) << c.typed;
            // 0x1DB43C is the copies field, the same widget that is logged as edit-text further
            // down.
            EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 315: invalid 0x1DB43C")) << c.typed;
            EXPECT_EQ(static_cast<int32>(gMergePrefs.duplication26216), 7) << c.typed;
            EXPECT_EQ(gMergePrefs.duplicateRecords, 0) << c.typed;
        }
    }

    // The stored count is shown again, and the count can be typed only with the fixed count chosen.
    host::UIScript::Reset();
    // The first kShow logs the field with the fixed count chosen, the second after switching to
    // item 0. The two events differ only in the "disabled" at the end.
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRRecordDuplicationDialogRsrcID,
        {kShow, Act(DialogAction::kSelect, kLVTRDuplicationModeWidgetID, "0"), kShow, kOK});
    int32 copies = -1;
    EXPECT_EQ(RunRecordDuplicationDialog(&copies, nullptr), 0);
    ExpectScriptDone();
    // No duplication is answered as one copy, not zero; zero is the answer when a link is chosen.
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(static_cast<int32>(gMergePrefs.duplication26212), 0);
    EXPECT_EQ(static_cast<int32>(gMergePrefs.duplication26216), 12) << "a count not chosen stays stored";
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 315:   widget 0x1DB43C edit-text \"12\""));
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 315:   widget 0x1DB43C edit-text \"12\" disabled"));
}

TEST_F(DataCheckDialogs, DuplicationByALinkListsTheLinksAndForgetsOneThatIsGone) {
    // The fixed items, a separator and the links that are not keyword links, in definition order.
    IDialogController* controller = Open(kLVTRRecordDuplicationDialogRsrcID);
    ASSERT_NE(controller, nullptr);
    std::vector<std::string> items;
    for (int32 i = 0; i < TLWGetListItemCount(controller, kLVTRDuplicationModeWidgetID); ++i) {
        int32 index = i;
        PMString text = TLWGetDropDownItemText(controller, kLVTRDuplicationModeWidgetID, index);
        // Translated so that the fixed items are compared as the text a user reads.
        text.Translate();
        items.push_back(text.GetUTF8String());
    }
    // "Copies" is listed before "Town" although SetUp stored "Town" first, and "_DATE" is left
    // out. The separator takes position 2, so the links begin at 3 and "Town" is item 4, the
    // number stored further down.
    EXPECT_EQ(items,
              (std::vector<std::string>{"No duplication", "Fixed number of copies", "-", "Copies", "Town"}));
    EXPECT_EQ(TLWGetDropDownSelection(controller, kLVTRDuplicationModeWidgetID), 0);
    EXPECT_FALSE(TLWIsWidgetEnabled(controller, kLVTRDuplicationCopiesWidgetID));
    // The scripted run below opens the same view, so this one is closed and both references are
    // dropped first.
    fDialog->Close();
    fController.reset();
    fDialog.reset();

    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRRecordDuplicationDialogRsrcID,
                                 {Act(DialogAction::kSelectText, kLVTRDuplicationModeWidgetID, "Town"), kOK});
    int32 copies = -1;
    PMString link;
    EXPECT_EQ(RunRecordDuplicationDialog(&copies, &link), 0);
    ExpectScriptDone();
    // For a link the count is 0 and the name is filled in, which tells a link apart from a fixed
    // count or no duplication.
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(link.GetUTF8String(), "Town");
    EXPECT_EQ(static_cast<int32>(gMergePrefs.duplication26212), 4);
    EXPECT_EQ(GetDuplicationLinkName(gMergePrefs).GetUTF8String(), "Town");

    // Found again by its name (case aside) when the list has changed around it.
    SetDuplicationLinkName(gMergePrefs, PMString("TOWN", PMString::kNoTranslate));
    // The list has only items 0 to 4, so 9 cannot lead to an item. Selecting item 4 therefore
    // proves that the stored name was used.
    gMergePrefs.duplication26212 = 9;
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRRecordDuplicationDialogRsrcID, {kShow, kCancel});
    EXPECT_EQ(RunRecordDuplicationDialog(&copies, &link), 1);
    ExpectScriptDone();
    EXPECT_TRUE(
        HasEvent("dialog 0x1B9B00 view 315:   widget 0x1DB43B drop-down \"Town\" (4 of 5) separators 2"));

    // A stored name the definition no longer has selects no duplication.
    SetDuplicationLinkName(gMergePrefs, PMString("Gone", PMString::kNoTranslate));
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRRecordDuplicationDialogRsrcID, {kShow, kOK});
    // OK on the fallback selection writes it back, so the stored item becomes 0 and the caller
    // gets one copy.
    EXPECT_EQ(RunRecordDuplicationDialog(&copies, &link), 0);
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent(
        "dialog 0x1B9B00 view 315:   widget 0x1DB43B drop-down \"No duplication\" (0 of 5) separators 2"));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(static_cast<int32>(gMergePrefs.duplication26212), 0);
}

TEST_F(DataCheckDialogs, DuplicationLinkNamesAreCutOnACharacterWithinTheirBytes) {
    MergePrefsRecord prefs{};
    // The 255 bytes of the name, offsets 26220 to 26474, are filled with x so that leftovers of an
    // older name would show. The byte at 26475 stays 0 from the initializer.
    std::memset(reinterpret_cast<uint8*>(&prefs) + 26220, 'x', 255);
    // 253 letters and two characters of two bytes make 257 bytes. With one byte kept for the
    // terminator 254 are left, which would split the first é, so the cut falls back to 253.
    std::string name(253, 'a');
    name += "\xc3\xa9\xc3\xa9"; // the first é ends at byte 255, which the terminator takes
    SetDuplicationLinkName(prefs, PMString::FromUTF8(name, PMString::kNoTranslate));
    const uint8* bytes = reinterpret_cast<const uint8*>(&prefs) + 26220;
    EXPECT_EQ(bytes[252], 'a');
    EXPECT_EQ(bytes[253], 0);
    // A zero here and not an x shows that the rest of the field is cleared, not only the
    // terminator set.
    EXPECT_EQ(bytes[254], 0);
    EXPECT_EQ(reinterpret_cast<const uint8*>(&prefs)[26475], 0) << "the byte after the name is left alone";
    EXPECT_EQ(GetDuplicationLinkName(prefs).GetUTF8String(), std::string(253, 'a'));
    // A name filling all 255 bytes without a terminator is read no further.
    std::memset(reinterpret_cast<uint8*>(&prefs) + 26220, 'b', 255);
    // The c lies just behind the field; it would turn up as a 256th character if reading ran on to
    // look for a terminator.
    reinterpret_cast<uint8*>(&prefs)[26475] = 'c';
    EXPECT_EQ(GetDuplicationLinkName(prefs).GetUTF8String(), std::string(255, 'b'));
}

// ---- record list ----

TEST_F(DataCheckDialogs, TheRecordListShowsTheChosenRecordsOfTheRangeAndCopiesThem) {
    // Positions 0 to 9: the longest name (link "Who") at 5, the longest city and Id at 9; the keyword
    // link "_DATE" keeps the first record.
    ExtractionRecord who{};
    SetPString(who.field, sizeof(Str31), "Name");
    int16 stored = -1;
    ASSERT_EQ(StoreExtractionRecord(GetCurrentDefinitionSet(), People(), PStr("Who"), &who, &stored, noErr),
              noErr);
    // The file is replaced before BuildIndex, so that the index is made from these ten records and
    // not from the three of SetUp.
    WriteWholeFile(dataPath, "1,A,Oslo\n2,B,Rome\n3,C,Lima\n4,D,Bonn\n5,E,Kiel\n6,Eleanor,Graz\n"
                             "7,F,Riga\n8,G,Bern\n9,H,Nice\n10,I,Ljubljana\n");
    BuildIndex();
    OpenSource* source = nullptr;
    int16 answer = 0;
    uint8 cancelled = 9;
    // The index exists by now and no dialog is queued, so the switch has to be off for the open to
    // go through without asking.
    gMergePrefs.locateDataFile = 0;
    ASSERT_EQ(OpenDataSourceForMerge(People(), &source, &answer, nullptr, &cancelled, noErr), noErr);
    ASSERT_NE(source, nullptr);
    ClearLineTestResults();
    int16 failed = 9;
    ASSERT_EQ(FindLongestShortestValues(People(), source, 1, 0, 10, 0, 1, &failed, noErr), noErr);
    ASSERT_EQ(FindLineTestRecord(PStr("Town")), 9);
    ASSERT_EQ(FindLineTestRecord(PStr("Who")), 5);
    ASSERT_EQ(FindLineTestRecord(PStr("_DATE")), 0)
        << "the keyword link's value is the same for every record";
    // The number shown is position + 1 - headerOffset. With 3, positions 0, 5 and 9 become -2, 3
    // and 7; with 0, as set further down, they become 1, 6 and 10.
    gMergeState.headerOffset = 3;

    // Emptied first, so that the text found later can only come from the Copy button.
    host::ClipboardControl::Reset();
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRRecordListDialogRsrcID,
                                 {kShow, Act(DialogAction::kPress, kLVTRRecordListCopyWidgetID), kOK});
    EXPECT_TRUE(RunRecordListDialog());
    ExpectScriptDone();
    const std::string expected = "-2, 3, 7";
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 322:   widget 0x1DB467 static-text \"" + expected + "\""))
        << "one number per record: Town and Copies share record 9";
    std::u16string copied;
    ASSERT_TRUE(host::Clipboard::GetUnicodeText(&copied));
    // Copying UTF-16 units one by one into chars works here because the text holds only digits,
    // commas, spaces and a minus sign.
    EXPECT_EQ(std::string(copied.begin(), copied.end()), expected);

    // Entries are numbered from the range's first record.
    gMergeState.headerOffset = 0;
    EXPECT_EQ(BuildLineTestRecordListText().GetUTF8String(), "1, 6, 10");
    ClearLineTestResults();
    EXPECT_TRUE(BuildLineTestRecordListText().empty());
}

// ---- unmapped variable links ----

TEST_F(DataCheckDialogs, UnmappedLinksAreListedOneARow) {
    // The view opened directly takes its rows from this global, so it is filled before Open. The
    // second name looks like a string key, which would be replaced if the row were translated.
    gUnmappedLinkNames = {PMString("Town", PMString::kNoTranslate),
                          PMString("0x1B9D00kLVTRKeywordLinksDateKeywordStringKey", PMString::kNoTranslate)};
    IDialogController* controller = Open(kLVTRUnmappedLinksDialogRsrcID);
    ASSERT_NE(controller, nullptr);
    IControlView* list = TLWFindWidget(controller, kLVTRUnmappedLinksListWidgetID);
    InterfacePtr<IPanelControlData> rows(list, UseDefaultIID());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Length(), 2);
    std::vector<std::string> names;
    // Each row is a panel of its own, holding a name cell and a mark cell.
    for (int32 i = 0; i < rows->Length(); ++i) {
        InterfacePtr<IPanelControlData> cells(rows->GetWidget(i), UseDefaultIID());
        ASSERT_TRUE(cells);
        InterfacePtr<ITextControlData> name(cells->FindWidget(kLVTRUnmappedLinksNameWidgetID),
                                            UseDefaultIID());
        InterfacePtr<ITextControlData> mark(cells->FindWidget(kLVTRUnmappedLinksMarkWidgetID),
                                            UseDefaultIID());
        ASSERT_TRUE(name && mark);
        PMString shown = name->GetString();
        // Called on purpose: a name that had lost its no-translate mark could change here, and the
        // comparison below would notice.
        shown.Translate();
        names.push_back(shown.GetUTF8String());
        EXPECT_TRUE(mark->GetString().empty());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Town", "0x1B9D00kLVTRKeywordLinksDateKeywordStringKey"}))
        << "names are shown as they are, never translated";
    // -1 means that no row is selected. The temporary pointer lives until the end of the
    // statement, long enough for the call.
    EXPECT_EQ(InterfacePtr<IListBoxController>(list, UseDefaultIID())->GetSelected(), -1);
    fDialog->Close();
    fController.reset();
    fDialog.reset();

    const std::vector<PMString> one = {PMString("City2", PMString::kNoTranslate)};
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRUnmappedLinksDialogRsrcID, {kShow, kOK});
    EXPECT_EQ(RunUnmappedVariableLinksWarningDialog(one), 0);
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 319:   widget 0x1DB45D list-box (row -1 of 1)"));
    // Cancel is reported twice, by the return value and by the global flag.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRUnmappedLinksDialogRsrcID, {kCancel});
    EXPECT_EQ(RunUnmappedVariableLinksWarningDialog(one), 1);
    ExpectScriptDone();
    EXPECT_EQ(gUnmappedLinksWarningCancelled, 1);
}
} // namespace
