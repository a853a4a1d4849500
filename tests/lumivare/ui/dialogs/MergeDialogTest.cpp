// The merge dialog on the plug-in's real view, answered from the UI script: what it shows of the stored
// choice, what an OK stores (range state, preferences, recent ranges), what a bad entry refuses while
// keeping the rest, and that a Cancel leaves the live preferences as they were.
#include "DialogActions.h"
#include "HostDocuments.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "RsrcSpec.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeRequest.h"
#include "portability/TLWStringUtils.h"
#include "ui/dialogs/merge/LVTRMergeDialog.h"
#include "ui/dialogs/merge/LVTRMergeDialogIDs.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/records/LVTREditRecordRangeDialog.h"
#include "walkers/callbacks/counting/LinkKeyTable.h"
#include "widgets/TLWWidgetHelpers.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// The scripts below close a dialog with one of these two presses, so an action list reads as the
// entries made and then the way out.
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);

// The action carries the item as decimal text, and items count from 0: item 1 of the range popup
// is its second entry.
DialogAction SelectItem(WidgetID widget, int32 item) {
    return Act(DialogAction::kSelect, widget, std::to_string(item));
}
// Picks an entry by its shown text. The results list needs this, because its positions shift with
// the devices: "Proof Links" is item 4 without devices and item 8 after three devices and their
// separator.
DialogAction SelectText(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSelectText, widget, text);
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}

// Fills one device slot. The name is stored with its length in byte 0 and its characters from byte
// 1, so "PDF" becomes 3, 'P', 'D', 'F'; the memset leaves the rest zero. The slot and the name
// must fit their arrays, as nothing here checks them.
void SetDevice(MergePrefsRecord& prefs, int slot, int32 id, int32 kind, const char* name) {
    OutputDeviceEntry& entry = prefs.outputDevices[slot];
    std::memset(&entry, 0, sizeof entry);
    entry.deviceID = id;
    entry.registeredValue4 = kind;
    entry.name[0] = static_cast<uint8>(std::strlen(name));
    std::memcpy(entry.name + 1, name, std::strlen(name));
}

// The tests drive the dialog in two ways. Most queue a script and let RunMergeDialog wait until
// the script closes the dialog; the others call Open and work the widgets through fController.
// Both share the global preferences, merge state, record list, link key table and script log, so
// SetUp puts these back to a known start for each test.
class MergeDialog : public InProgramLumivare {
protected:
    // The preferences are written after StartWithLumivare, so the values set here are those a test
    // begins with. Clearing the recent ranges leaves two fixed items in the range popup, which is
    // why the first recent range later appears as item 2. The script is reset last, so that
    // nothing logged while setting up counts for the test.
    void SetUp() override {
        StartWithLumivare();
        std::memset(gMergePrefs.outputDevices, 0, sizeof gMergePrefs.outputDevices);
        std::memset(gMergePrefs.recentRanges, 0, sizeof gMergePrefs.recentRanges);
        std::memset(gMergePrefs.customRangeText, 0, sizeof gMergePrefs.customRangeText);
        gMergePrefs.mergeType = kMergeCurrentDocument;
        gMergePrefs.impositionMode = 1;
        gMergePrefs.labelSortEnabled = 0;
        gMergePrefs.headerOption = 0;
        gMergePrefs.brimsetPresent = 0;
        gMergePrefs.mergeUsesRangeString = 0;
        gMergeState.recordsPerPage = 1;
        // One test points callerFlags at a local variable of its own. A fresh state here keeps the
        // next test from inheriting that address.
        gMergeDialogState = MergeDialogState();
        ClearLinkKeyTable();
        FreeRecordNumberList(&gActiveRecordList);
        host::NewDocument(host::NewDocumentSettings());
        host::UIScript::Reset();
    }
    // A failed ASSERT leaves the test at once, possibly with the dialog still open, so it is
    // closed here. The controller came from the dialog and is released before it, and the base
    // class tears down only after the test's own references and lists are gone.
    void TearDown() override {
        if (fDialog && fDialog->IsOpen())
            fDialog->Close();
        fController.reset();
        fDialog.reset();
        ClearLinkKeyTable();
        FreeRecordNumberList(&gActiveRecordList);
        InProgramLumivare::TearDown();
    }

    // Opens the dialog without waiting, so that its widgets can be read while it is open.
    IDialogController* Open() {
        // The reset takes over the returned reference and drops the one from an earlier Open, so a
        // loop may call this each round. The result is null when no dialog could be opened. The
        // returned controller stays owned by fController and must not be released by the caller.
        fDialog.reset(OpenDialogWithoutWaiting(kLVTRPluginID, kLVTRMergeDialogRsrcID));
        if (!fDialog)
            return nullptr;
        fController.reset(fDialog->QueryDialogController());
        return fController.get();
    }

    // Reads the entries in display order. The text call gets a copy of the counter, so the loop
    // does not depend on what the call leaves in it. Translate turns a string key into the text
    // the user sees; without it the comparison could meet the key instead.
    std::vector<std::string> Items(WidgetID widget) const {
        std::vector<std::string> items;
        const int32 count = TLWGetListItemCount(fController.get(), widget);
        for (int32 i = 0; i < count; ++i) {
            int32 index = i;
            PMString text = TLWGetDropDownItemText(fController.get(), widget, index);
            text.Translate();
            items.push_back(text.GetUTF8String());
        }
        return items;
    }
    // An index of -1 asks for the current selection instead of a given entry.
    std::string Selected(WidgetID widget) const {
        int32 index = -1;
        PMString text = TLWGetDropDownItemText(fController.get(), widget, index);
        text.Translate();
        return text.GetUTF8String();
    }

    // Runs the dialog as the merge start does, answered by `actions`: 1 when it was cancelled.
    static uint8 Run(std::vector<DialogAction> actions) {
        // The answers must be queued first, since RunMergeDialog returns only after the dialog has
        // been closed.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMergeDialogRsrcID, std::move(actions));
        return RunMergeDialog();
    }

    // Checks that no scripted step failed and that none is left over, which catches a dialog or
    // alert that never came up. The streamed front() is evaluated only when the check fails, so an
    // empty list is no problem. The reset at the end clears the log: a test that looks through
    // Events() has to do so before calling this.
    static void ExpectScriptDone() {
        const std::vector<std::string> failures = host::UIScript::Failures();
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        host::UIScript::Reset();
    }

    // Set by Open only. Tests that go through RunMergeDialog leave both null, hence the null check
    // in TearDown.
    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IDialogController> fController;
};

// The entries that end the results list with or without devices. "-" is a separator that counts as
// an item of its own.
const char* const kFixedResults[] = {
    "Merge Current Document", "Build Document",    "-",
    "Data Preview",           "Proof Links",       "Variable Link Report",
    "Shortest Line Test",     "Longest Line Test", "Preflight Report",
    "Overset Text Report",
};

// Each round writes the devices and the stored choice, opens the dialog and compares the whole
// list and its selection. The chosen device counts for the print stream type: an id that matches
// no device falls back to the PDF entry, and without devices the selection falls to the first
// fixed entry.
TEST_F(MergeDialog, TheResultsListTheDevicesByKindThenTheFixedEntries) {
    struct Case {
        const char* name;
        bool devices;
        MergeType type;
        int32 chosen;
        const char* selected;
    };
    const Case cases[] = {
        {"no devices, a print stream", false, kMergePrintStream, 0, "Merge Current Document"},
        {"no devices, build document", false, kMergeBuildDocument, 0, "Build Document"},
        {"the chosen device", true, kMergePrintStream, 11011, "PostScript"},
        {"an unknown device: the first PDF", true, kMergePrintStream, 99, "PDF"},
        {"the line test", true, kMergeLongestLineTest, 0, "Longest Line Test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(gMergePrefs.outputDevices, 0, sizeof gMergePrefs.outputDevices);
        if (c.devices) {
            // The kind 1 device sits between the two of kind 0 on purpose. Slot order would give
            // PostScript, VPS Stream, PDF; the list has to bring PostScript and PDF together first
            // and put VPS Stream after them.
            SetDevice(gMergePrefs, 0, 11011, 0, "PostScript");
            SetDevice(gMergePrefs, 1, 5, 1, "VPS Stream");
            SetDevice(gMergePrefs, 2, 11007, 0, "PDF");
        }
        gMergePrefs.mergeType = c.type;
        gMergePrefs.chosenDeviceID = c.chosen;
        ASSERT_NE(Open(), nullptr);
        std::vector<std::string> expected;
        if (c.devices)
            expected = {"PostScript", "PDF", "VPS Stream", "-"};
        expected.insert(expected.end(), std::begin(kFixedResults), std::end(kFixedResults));
        EXPECT_EQ(Items(kLVTRMergeResultsWidgetID), expected);
        EXPECT_EQ(Selected(kLVTRMergeResultsWidgetID), c.selected);
        fDialog->Close();
        // The lookup by name reads the record, not the dialog, so it works after the close. It
        // gives 0 when no device bears the name.
        EXPECT_EQ(FindOutputDeviceId(gMergePrefs, PMString("PDF", PMString::kNoTranslate)),
                  c.devices ? 11007 : 0);
    }
    host::UIScript::Reset();
}

// Building a document needs the front document saved: a never saved one is saved through the save
// chooser first, and a cancelled chooser keeps the dialog open.
TEST_F(MergeDialog, OKStoresTheRangeTheResultsAndARecentRange) {
    // Kept for the last comparison of this part, which makes sure that the OK changed the record
    // at all.
    const MergePrefsRecord before = gMergePrefs;
    TempFolder folder{"lumivare-merge-save"};
    const std::string saved = folder.Path() + "/Letters";
    // One dialog run uses up two scripts. The first ends with an OK that is refused because the
    // save chooser is cancelled, so the dialog is still open and the second script goes on in it
    // with nothing but another OK. The range and the result must therefore survive the refusal.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMergeDialogRsrcID,
                                 {SelectItem(kLVTRMergeRangePopupWidgetID, 1),
                                  Type(kLVTRMergeRangeTextWidgetID, "2-4"),
                                  SelectText(kLVTRMergeResultsWidgetID, "Build Document"), kOK});
    host::ExpectFileSave("");
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMergeDialogRsrcID, {kOK});
    host::ExpectFileSave(saved);
    ASSERT_EQ(RunMergeDialog(), 0);
    // The log line shows that the first OK was refused and marked a widget. It has to be looked
    // for before ExpectScriptDone clears the log.
    bool refused = false;
    for (const std::string& event : host::UIScript::Events())
        refused = refused || event == "dialog 0x1B9B00 view 269: invalid 0xFE0101";
    EXPECT_TRUE(refused);
    ExpectScriptDone();
    EXPECT_TRUE(boost::filesystem::is_regular_file(saved));
    // The typed "2-4" is taken apart into first 2 and last 4 and ends up in the merge state, in
    // the request as not all records, and in the preferences both as text and as numbers. A change
    // to one of these places has to keep the others in step.
    EXPECT_EQ(gMergeState.firstRecord, 2);
    EXPECT_EQ(gMergeState.lastRecord, 4);
    EXPECT_EQ(gMergeRequest.allRecords, 0);
    EXPECT_EQ(gMergePrefs.mergeType, kMergeBuildDocument);
    EXPECT_EQ(gMergePrefs.mergeUsesRangeString, 1);
    EXPECT_STREQ(gMergePrefs.mergeRangeString, "2-4");
    EXPECT_EQ(gMergePrefs.rangeFirstRecord, 2);
    EXPECT_EQ(gMergePrefs.rangeLastRecord, 4);
    // OK was pressed twice, yet only slot 0 is in use: the refused OK leaves no entry behind.
    const RecentRecordRange& recent = gMergePrefs.recentRanges[0];
    EXPECT_EQ(recent.used, 1);
    EXPECT_EQ(recent.from, 2);
    EXPECT_EQ(recent.to, 4);
    EXPECT_EQ(recent.mode, 1);
    EXPECT_EQ(gMergePrefs.recentRanges[1].used, 0);
    EXPECT_EQ(gMergeDialogState.changeMask & 1, 1);
    EXPECT_NE(std::memcmp(&before, &gMergePrefs, sizeof before), 0);

    // Reopened, the recent range is item 2; choosing it fills the range back in. Cancel then keeps the
    // live record as the OK left it, and still reports the earlier OK to the caller.
    ASSERT_NE(Open(), nullptr);
    // Two fixed items and one recent range make three, so recent range 0 is item 2. Its text is
    // compared with the function that describes the range, not with a literal, so that a change of
    // wording does not break the test.
    const std::vector<std::string> ranges = Items(kLVTRMergeRangePopupWidgetID);
    ASSERT_EQ(ranges.size(), 3u);
    PMString described;
    GetRecentRecordRangeText(0, described, gMergePrefs);
    EXPECT_EQ(ranges[2], described.GetUTF8String());
    fDialog->Close();
    const MergePrefsRecord afterOK = gMergePrefs;
    int32 callerFlags = 0;
    // The local starts at 0 and is written through this pointer. The state still holds the change
    // bit of the OK above, and that is what the cancelled dialog reports as 1.
    gMergeDialogState.callerFlags = &callerFlags;
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRMergeDialogRsrcID,
        {SelectItem(kLVTRMergeRangePopupWidgetID, 2), Act(DialogAction::kShow), kCancel});
    // The dialog is created through the dialog manager and not by RunMergeDialog, so whatever that
    // function does around the dialog plays no part and the state prepared above is used as it
    // stands. WaitForDialog then returns once the script's Cancel has closed it.
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    RsrcSpec spec;
    spec.plugin = kLVTRPluginID;
    spec.number = kLVTRMergeDialogRsrcID;
    InterfacePtr<IDialog> dialog(manager->CreateNewDialog(spec, IDialog::kMovableModal));
    dialog->Open();
    dialog->WaitForDialog();
    ExpectScriptDone();
    EXPECT_EQ(callerFlags, 1);
    EXPECT_EQ(gMergeDialogState.cancelled, 1);
    EXPECT_EQ(std::memcmp(&afterOK, &gMergePrefs, sizeof afterOK), 0);
}

// Each round makes one bad entry, presses OK, answers the alert, has the still open dialog shown
// and cancels. The log must name the widget at fault, and the record must be the same byte for
// byte afterwards.
TEST_F(MergeDialog, BadEntriesAreRefusedAndKeepEveryOtherChoice) {
    struct Case {
        const char* range;
        int32 step;
        bool activeIndex;
        const char* alert;
        WidgetID invalid;
    };
    // "4-2" descends and "abc" has no digits, so both mark the range text. In the third case the
    // range "1-3" is fine; it is step 3 together with an active record list that is refused, so
    // the step popup is marked instead.
    const Case cases[] = {
        {"4-2", 0, false, "The parts of the record range must ascend.", kLVTRMergeRangeTextWidgetID},
        {"abc", 0, false, "may hold only digits", kLVTRMergeRangeTextWidgetID},
        {"1-3", 3, true, "(error 371)", kLVTRMergeStepPopupWidgetID},
    };
    // The two link keys stay for all rounds. The active record list is emptied in each round and
    // filled only for the case that needs it.
    AddLinkKeyNumber(1);
    AddLinkKeyNumber(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        FreeRecordNumberList(&gActiveRecordList);
        if (c.activeIndex) {
            AppendRecordNumber(&gActiveRecordList, 4);
            AppendRecordNumber(&gActiveRecordList, 1);
        }
        const MergePrefsRecord before = gMergePrefs;
        // The step is selected before the range because selecting a step can move the range popup:
        // step 0 puts it back to item 0 and empties the text, which would wipe out the entry under
        // test if it came later.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMergeDialogRsrcID,
                                     {SelectItem(kLVTRMergeStepPopupWidgetID, c.step),
                                      SelectItem(kLVTRMergeRangePopupWidgetID, 1),
                                      Type(kLVTRMergeRangeTextWidgetID, c.range),
                                      SelectText(kLVTRMergeResultsWidgetID, "Proof Links"), kOK});
        host::UIScript::ExpectAlert(c.alert, "OK");
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMergeDialogRsrcID,
                                     {Act(DialogAction::kShow), kCancel});
        EXPECT_EQ(RunMergeDialog(), 1);
        bool invalid = false;
        bool kept = false;
        const std::string name = "dialog 0x1B9B00 view 269:";
        // The stored type stays "Merge Current Document" throughout, so a shown "Proof Links" can
        // only be the choice made before the refused OK. The colon is part of `name`, and the
        // refusal follows it on the same line.
        for (const std::string& event : host::UIScript::Events()) {
            invalid = invalid || event == name + " invalid " + host::FormatID(c.invalid);
            kept = kept || event.find("widget 0x1B9D30 drop-down \"Proof Links\"") != std::string::npos;
        }
        EXPECT_TRUE(invalid);
        EXPECT_TRUE(kept) << "the results choice stays as chosen";
        ExpectScriptDone();
        EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
    }
}

// The merge dialog edits a working copy and writes it to the live record on OK, so a change made
// in the nested preferences dialog has to reach that copy. The check starts at 1, is switched off
// in the nested dialog and must still be 0 after the outer OK.
TEST_F(MergeDialog, ThePreferencesButtonEditsTheWorkingCopy) {
    // Had the preferences gone to the live record only, the merge dialog's OK would copy its older
    // working copy back over them.
    gMergePrefs.locateDataFile = 1;
    // The press in the middle of this list opens the preferences dialog, which is answered by the
    // second script. Only after its OK does this list go on, back on the first tab.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMergeDialogRsrcID,
                                 {SelectItem(kLVTRMergeDialogTabsWidgetID, 1),
                                  Act(DialogAction::kPress, kLVTRMergePreferencesWidgetID),
                                  SelectItem(kLVTRMergeDialogTabsWidgetID, 0),
                                  SelectText(kLVTRMergeResultsWidgetID, "Proof Links"), kOK});
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRMainPrefsDialogRsrcID,
        {Act(DialogAction::kCheck, kLVTRMainPrefsVerifyDataFileWidgetID, "off"), kOK});
    EXPECT_EQ(RunMergeDialog(), 0);
    ExpectScriptDone();
    EXPECT_EQ(gMergePrefs.locateDataFile, 0);
}

// Steps 1, 3 and 4 move the range popup to the typed item and keep its text; steps 0 and 2 move it
// to item 0 and empty the text.
TEST_F(MergeDialog, TheStepPopupMovesTheRangePopup) {
    struct Case {
        int32 step;
        int32 range;
        bool perStepShown;
    };
    const Case cases[] = {{1, 1, false}, {3, 1, false}, {4, 1, false}, {0, 0, true}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_NE(Open(), nullptr);
        // Starts on the opposite item to the expected one, so that a step that moves nothing fails
        // the check. With an expected 1 the popup starts at 0, and the other way round.
        TLWSelectDropDownItem(fController.get(), kLVTRMergeRangePopupWidgetID, c.range == 1 ? 0 : 1, kTrue,
                              1);
        // Typed after the popup has been moved, so that the move cannot undo the text.
        TLWSetWidgetText(fController.get(), kLVTRMergeRangeTextWidgetID,
                         PMString("5-6", PMString::kNoTranslate));
        TLWSelectDropDownItem(fController.get(), kLVTRMergeStepPopupWidgetID, c.step, kTrue, 1);
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRMergeRangePopupWidgetID), c.range);
        EXPECT_EQ(TLWGetWidgetText(fController.get(), kLVTRMergeRangeTextWidgetID).GetUTF8String(),
                  c.range == 0 ? "" : "5-6");
        // Label sort leaves the range as it is.
        TLWSelectDropDownItem(fController.get(), kLVTRMergeStepPopupWidgetID, 5, kTrue, 1);
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRMergeRangePopupWidgetID), c.range);
        fDialog->Close();
    }
    host::UIScript::Reset();
}

// The range actions' first item edits the typed range in the edit record range dialog, with the skip
// first box's state: its OK puts the edited range in, its Cancel leaves the typed range as it was.
TEST_F(MergeDialog, TheEditRecordRangeDialogEditsTheTypedRange) {
    struct Case {
        DialogAction close;
        const char* text;
    };
    // The same edit to "3-5" is closed in both ways: OK must bring it back, Cancel must leave the
    // "1-2" typed before.
    const Case cases[] = {{kOK, "3-5"}, {kCancel, "1-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(Open(), nullptr);
        TLWSetTriState(fController.get(), kLVTRMergeSkipFirstWidgetID, 2);
        TLWSetWidgetText(fController.get(), kLVTRMergeRangeTextWidgetID,
                         PMString("1-2", PMString::kNoTranslate));
        // Has to be queued before the item is selected, because the selection opens the second
        // dialog and returns only when that is closed.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditRecordRangeDialogRsrcID,
                                     {Type(kLVTRRangeTextWidgetID, "3-5"), c.close});
        TLWSelectDropDownItem(fController.get(), kLVTRMergeRangeActionsWidgetID, kMergeRangeEditItem, kTrue,
                              1);
        // The box was set to state 2 above; the shared range that the edit dialog works on must
        // carry it as 1.
        EXPECT_EQ(gSharedRecordRange.skipFirst, 1);
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRMergeRangePopupWidgetID),
                  kMergeRangeTypedItem);
        EXPECT_EQ(TLWGetWidgetText(fController.get(), kLVTRMergeRangeTextWidgetID).GetUTF8String(), c.text);
        fDialog->Close();
        ExpectScriptDone();
    }
}

TEST_F(MergeDialog, ARangeFileIsTakenUpTo1024CharactersWithoutItsLineBreaks) {
    TempFolder folder{"lumivare-merge-range"};
    auto rangeOf = [](size_t length) {
        // "1,2,3,…" cut to a whole number at the end, padded with spaces the parser skips.
        std::string text;
        // Adds numbers while the next one and a comma still fit. For length 10 this stops at
        // "1,2,3,4,5", nine characters, because ",6" would make eleven; one space then fills it
        // up.
        for (int32 n = 1; text.size() + std::to_string(n).size() + 1 <= length; ++n)
            text += (n == 1 ? "" : ",") + std::to_string(n);
        text.resize(length, ' ');
        return text;
    };
    struct Case {
        size_t length;
        bool taken;
    };
    // 1024 is the longest range taken and 1025 the first refused; the two megabyte file checks
    // that a far larger one gets the same plain refusal.
    for (const Case& c : {Case{1024, true}, Case{1025, false}, Case{2 * 1024 * 1024, false}}) {
        SCOPED_TRACE(c.length);
        const std::string text = rangeOf(c.length);
        const std::string path = folder.Path() + "/range.txt";
        {
            // Line breaks are dropped before the length counts.
            boost::filesystem::ofstream out(path, std::ios::binary);
            // The first break falls right after "1,2,3,4,5,". With three break characters in all,
            // the file of the 1024 case is 1027 bytes long, so a limit on the raw size would
            // wrongly refuse it.
            out << text.substr(0, 10) << "\r\n" << text.substr(10) << "\n";
        }
        ASSERT_NE(Open(), nullptr);
        host::ExpectFileOpen(path);
        if (!c.taken)
            host::UIScript::ExpectAlert("at most 1024 characters", "OK");
        TLWSelectDropDownItem(fController.get(), kLVTRMergeRangeActionsWidgetID, kMergeRangeImportItem, kTrue,
                              1);
        // A refused file leaves the popup on item 0 and the text empty; no shortened range may
        // slip in.
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRMergeRangePopupWidgetID), c.taken ? 1 : 0);
        EXPECT_EQ(TLWGetWidgetText(fController.get(), kLVTRMergeRangeTextWidgetID).GetUTF8String(),
                  c.taken ? text : "");
        fDialog->Close();
        ExpectScriptDone();
    }
}

// The working copy could not be had: the dialog beeps, shows the live values and stores nothing; the
// merge goes on as the live record says.
TEST_F(MergeDialog, WithoutItsWorkingCopyTheDialogBeepsAndStoresNothing) {
    // Makes the live record show the skip first box as on. The script shows the dialog before
    // switching the box off, so the log tells the live value from an empty default.
    gMergePrefs.headerOption = 1;
    const MergePrefsRecord before = gMergePrefs;
    host::ResetBeepCount();
    // The next allocation has to be the dialog's working copy. Another one made through the memory
    // service before it would take the failure instead, and the test would no longer check this
    // case.
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(Run({Act(DialogAction::kShow), Act(DialogAction::kCheck, kLVTRMergeSkipFirstWidgetID, "off"),
                   SelectText(kLVTRMergeResultsWidgetID, "Proof Links"), kOK}),
              0);
    // Ends the forced failure before the checks, so that it cannot reach later allocations.
    host::MemoryServiceControl::FailNthAllocation(0);
    bool liveShown = false;
    for (const std::string& event : host::UIScript::Events())
        liveShown = liveShown ||
                    event.find("widget 0x1B9D23 check-box \"Skip First Record\" on") != std::string::npos;
    ExpectScriptDone();
    EXPECT_TRUE(liveShown);
    EXPECT_EQ(host::BeepCount(), 2) << "one when the copy failed, one when OK could not store";
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}
} // namespace
