// The report dialog on the plug-in's real view: what it shows of the stored report options, the boxes
// and sort items a data export has no use for, what OK stores byte for byte (alone and as the batch
// dialog's report options), and a Cancel or a missing working copy that stores nothing.
#include "DefinitionDialogsFixture.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "UIScript.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/reports/LVTRReportDialog.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Drives the report dialog through scripted user actions and checks the drawn widgets and the raw
// bytes of the preferences record. Run queues a script, opens the dialog and returns its cancelled
// flag; Shown and Showed then read the event log that the kShow actions filled. Each test first
// seeds gMergePrefs by byte offset, takes a snapshot and compares the whole record afterwards or
// reads single bytes back. A test that opens the dialog again calls UIScript::Reset in between, so
// that the earlier opening's lines cannot satisfy a later check.
class ReportDialog : public DefinitionDialogsFixture {
protected:
    // Runs the dialog as the report action does (no caller's record); whether it was cancelled.
    static uint8 Run(std::vector<DialogAction> actions, MergePrefsRecord* caller = nullptr) {
        // The script has to be queued before the dialog opens, since the call below does not
        // return until the dialog has closed.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRReportDialogRsrcID, std::move(actions));
        RunReportOptionsDialog(caller);
        // The result is 1 for a cancelled dialog and 0 otherwise, so a test that ends in kOK
        // expects 0.
        return ReportDialogWasCancelled();
    }

    // Keeps the log lines that begin with this view's prefix and cuts the prefix off. Lines of
    // other dialogs, such as the preferences dialog opened from here, are left out.
    static std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        const std::string prefix = "dialog 0x1B9B00 view 262:   ";
        for (const std::string& event : host::UIScript::Events())
            if (event.rfind(prefix, 0) == 0)
                lines.push_back(event.substr(prefix.size()));
        return lines;
    }
    // Compares whole lines, so text ending in "on" does not match a line ending in "on disabled".
    // A check without "disabled" therefore also proves that the widget is open.
    static bool Showed(const std::string& line) {
        for (const std::string& each : Shown())
            if (each == line)
                return true;
        return false;
    }
    static DialogAction Check(WidgetID widget, const char* state) {
        return Act(DialogAction::kCheck, widget, state);
    }
    static DialogAction Pick(WidgetID widget, const char* item) {
        return Act(DialogAction::kSelect, widget, item);
    }
    // Gives the record as raw bytes, for filling or copying a run of offsets that the one-value
    // setters would need a loop for.
    static uint8* Bytes(MergePrefsRecord& prefs) { return reinterpret_cast<uint8*>(&prefs); }
};

// The column boxes in the order of their bytes 19706 to 19717.
const WidgetID kColumnBoxes[12] = {WidgetID(0x1B9C66), WidgetID(0x1B9C67), WidgetID(0x1B9C7F),
                                   WidgetID(0x1B9C68), WidgetID(0x1B9C85), WidgetID(0x1B9C69),
                                   WidgetID(0x1B9C6A), WidgetID(0x1B9C6F), WidgetID(0x1B9C6E),
                                   WidgetID(0x1B9C6C), WidgetID(0x1B9C6D), WidgetID(0x1B9C6B)};

// Pop-up settings are stored one above their entry number: the 5 at 19718 shows as entry 4 of the
// sort list, and picking entry 1 stores 2. The kind at 19704 works the same way, so its 1 shows as
// entry 0.
TEST_F(ReportDialog, OpensOnTheStoredOptionsAndOKStoresEachAtItsPlace) {
    SetPrefsInt16(gMergePrefs, 19718, 5);
    SetPrefsInt16(gMergePrefs, 19704, 1);
    // Alternating values reveal a box tied to the wrong byte: 19706, 19708 and so on start at 1,
    // while 19707 up to 19717 in steps of two start at 0.
    for (int32 i = 0; i < 12; ++i)
        SetPrefsByte(gMergePrefs, 19706 + i, i % 2 == 0 ? 1 : 0);
    SetPrefsByte(gMergePrefs, 19720, 0);
    SetPrefsByte(gMergePrefs, 19729, 1);
    // This byte and the next are seeded with 1 so that the clearing on opening leaves a trace in
    // the stored record.
    SetPrefsByte(gMergePrefs, 19730, 1);
    SetPrefsByte(gMergePrefs, 19731, 1);
    SetPrefsByte(gMergePrefs, 19732, 0);
    SetPrefsByte(gMergePrefs, 19733, 0);
    SetPrefsByte(gMergePrefs, 19654, 1);
    // Copied after all seeding and before the dialog runs. The changes made to it below are then
    // the full list of bytes that OK may alter.
    MergePrefsRecord expected = gMergePrefs;

    EXPECT_EQ(
        Run({kShow, Pick(kLVTRReportSortWidgetID, "1"), Check(kColumnBoxes[0], "off"),
             Check(kColumnBoxes[11], "on"), Check(kLVTRReportFullPathWidgetID, "on"),
             Check(kLVTRReportByteOrderMarkWidgetID, "on"), Check(kLVTRReportSwitchWidgetID, "off"), kOK}),
        0);
    ExpectScriptDone();
    EXPECT_TRUE(Showed("widget 0x1B9C61 drop-down \"Extraction record\" (4 of 13)"));
    EXPECT_TRUE(Showed("widget 0x1B9C63 drop-down \"Placeholder list\" (0 of 3)"));
    EXPECT_TRUE(Showed("widget 0x1B9C66 check-box \"Link key\" on"));
    EXPECT_TRUE(Showed("widget 0x1B9C7F check-box \"Old text\" on"));
    EXPECT_TRUE(Showed("widget 0x1B9C67 check-box \"New text\" off"));
    EXPECT_TRUE(Showed("widget 0x1B9C73 check-box \"Open the data for the exception list\" on"));
    // Both bytes are cleared when the dialog opens; their boxes only show them.
    EXPECT_TRUE(Showed("widget 0x1B9C70 check-box \"Include locked links\" off disabled"));
    EXPECT_TRUE(Showed("widget 0x1B9C75 check-box \"Include master pages\" off disabled"));
    EXPECT_TRUE(Showed("widget 0x1B9C7E check-box \"Use the process options for reports\" on"));
    EXPECT_TRUE(Showed("widget 0x1B9C56 button \"Preferences...\""));

    SetPrefsInt16(expected, 19718, 2);
    SetPrefsByte(expected, 19706, 0);
    SetPrefsByte(expected, 19717, 1);
    SetPrefsByte(expected, 19720, 1);
    // The script never touches these two settings; they turn from 1 to 0 because OK stores the
    // working copy in which opening the dialog cleared them.
    SetPrefsByte(expected, 19730, 0);
    SetPrefsByte(expected, 19731, 0);
    SetPrefsByte(expected, 19733, 1);
    SetPrefsByte(expected, 19654, 0);
    // Comparing the whole record also catches a write to an offset that this test does not name.
    EXPECT_EQ(std::memcmp(&expected, &gMergePrefs, sizeof expected), 0);

    // Reopened, it shows what OK stored; Cancel keeps it.
    host::UIScript::Reset();
    // The kShow comes before the two changes, so the log holds the stored values, and the changes
    // exist solely for Cancel to drop.
    EXPECT_EQ(Run({kShow, Check(kLVTRReportByteOrderMarkWidgetID, "off"), Pick(kLVTRReportKindWidgetID, "2"),
                   kCancel}),
              1);
    ExpectScriptDone();
    EXPECT_TRUE(Showed("widget 0x1B9C80 check-box \"Write a byte order mark\" on"));
    EXPECT_TRUE(Showed("widget 0x1B9C61 drop-down \"Link key\" (1 of 13)"));
    EXPECT_EQ(std::memcmp(&expected, &gMergePrefs, sizeof expected), 0) << "Cancel stores nothing";
}

// The kind is picked before kShow, so the log shows the widgets after they have followed the new
// kind. Entries 1 and 2 close the same sort items and columns; entry 0 leaves them all open.
TEST_F(ReportDialog, ADataExportClosesTheListOnlyColumnsAndSortItems) {
    struct Case {
        const char* kind;
        const char* sortLine;
        bool listColumnsOpen;
    };
    const Case cases[] = {
        {"0", "widget 0x1B9C61 drop-down \"Order found\" (0 of 13)", true},
        {"1", "widget 0x1B9C61 drop-down \"Order found\" (0 of 13) disabled items 3 8 9 10 11 12", false},
        {"2", "widget 0x1B9C61 drop-down \"Order found\" (0 of 13) disabled items 3 8 9 10 11 12", false},
    };
    SetPrefsInt16(gMergePrefs, 19718, 1);
    SetPrefsInt16(gMergePrefs, 19704, 1);
    // All twelve columns start at 1, so that each column box that closes is drawn as "on disabled"
    // and can be counted below.
    std::memset(Bytes(gMergePrefs) + 19706, 1, 12);
    SetPrefsByte(gMergePrefs, 19733, 1);
    // The record is not seeded again between rounds. Each round starts with the kind stored by the
    // one before, and the column bytes must survive all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        host::UIScript::Reset();
        EXPECT_EQ(Run({Pick(kLVTRReportKindWidgetID, c.kind), kShow, kOK}), 0);
        ExpectScriptDone();
        EXPECT_TRUE(Showed(c.sortLine));
        // Eight boxes follow the kind, the page, document, status and notes boxes stay open.
        int32 closed = 0;
        // The two boxes cleared on opening are drawn "off disabled", so they do not enter the
        // count.
        for (const std::string& line : Shown())
            if (line.find("check-box") != std::string::npos && line.find(" on disabled") != std::string::npos)
                ++closed;
        EXPECT_EQ(closed, c.listColumnsOpen ? 0 : 8);
        EXPECT_TRUE(Showed("widget 0x1B9C6F check-box \"Page\" on"));
        EXPECT_TRUE(Showed("widget 0x1B9C80 check-box \"Write a byte order mark\" on"));
        // Entry number plus one again: picking "2" must store 3.
        EXPECT_EQ(PrefsInt16(gMergePrefs, 19704), std::stoi(c.kind) + 1);
        EXPECT_EQ(PrefsByte(gMergePrefs, 19733), 1) << "the byte order mark box is kept";
        for (int32 i = 0; i < 12; ++i)
            EXPECT_EQ(PrefsByte(gMergePrefs, 19706 + i), 1) << "a closed box keeps its column";
    }
}

// As the batch dialog's report options: the report switch is the caller's and cannot be changed here,
// and OK hands the caller the whole block of batch options the report run reads.
TEST_F(ReportDialog, AsReportOptionsItEditsTheCallersRecord) {
    SetPrefsByte(gMergePrefs, 19654, 0);
    SetPrefsInt16(gMergePrefs, 19704, 1);
    SetPrefsByte(gMergePrefs, 19732, 0);
    // The caller starts as a copy of the live record and then differs on purpose: its report
    // switch is 1 while the live one is 0, so the box drawn as "on" can come from the caller
    // alone.
    MergePrefsRecord caller = gMergePrefs;
    SetPrefsByte(caller, 19654, 1);
    SetPrefsByte(caller, 19702, 2);
    // Fills 19704 up to and including 19733 with a value the live options do not hold throughout.
    // After OK, an offset left out of the copy would still read 0xEE.
    std::memset(Bytes(caller) + 19704, 0xEE, 30);
    const MergePrefsRecord callerBefore = caller;

    EXPECT_EQ(Run({kShow, Check(kLVTRReportUpperCaseKeysWidgetID, "on"), Pick(kLVTRReportKindWidgetID, "1"),
                   kCancel},
                  &caller),
              1);
    ExpectScriptDone();
    EXPECT_TRUE(Showed("widget 0x1B9C7E check-box \"Use the process options for reports\" on disabled"));
    EXPECT_TRUE(Showed("widget 0x1B9C56 button \"Preferences...\" disabled"));
    EXPECT_EQ(std::memcmp(&callerBefore, &caller, sizeof caller), 0) << "Cancel leaves the caller's record";

    host::UIScript::Reset();
    const MergePrefsRecord liveBefore = gMergePrefs;
    EXPECT_EQ(Run({Check(kLVTRReportUpperCaseKeysWidgetID, "on"), Pick(kLVTRReportKindWidgetID, "1"), kOK},
                  &caller),
              0);
    ExpectScriptDone();
    MergePrefsRecord expectedLive = liveBefore;
    // The dialog edits a copy of the live options, not the caller's 0xEE bytes: just the kind
    // (entry 1, stored as 2) and the upper case box differ from before.
    SetPrefsInt16(expectedLive, 19704, 2);
    SetPrefsByte(expectedLive, 19732, 1);
    EXPECT_EQ(std::memcmp(&expectedLive, &gMergePrefs, sizeof expectedLive), 0)
        << "the live record takes the working copy, its report switch untouched";
    MergePrefsRecord expectedCaller = callerBefore;
    // The block runs from 19702 up to and including 19733, so it also replaces the 2 seeded at
    // 19702. The report switch at 19654 lies outside it and keeps the caller's 1.
    std::memcpy(Bytes(expectedCaller) + 19702, Bytes(expectedLive) + 19702, 32);
    EXPECT_EQ(std::memcmp(&expectedCaller, &caller, sizeof caller), 0)
        << "the caller gets the 32 bytes from 19702, its report switch as it was";

    // Run alone afterwards, the dialog forgot the caller: the switch is the live record's again.
    host::UIScript::Reset();
    EXPECT_EQ(Run({kShow, kCancel}), 1);
    // The line ends in "off" without "disabled", which shows both that the live value 0 is back
    // and that the box is open again.
    EXPECT_TRUE(Showed("widget 0x1B9C7E check-box \"Use the process options for reports\" off"));
}

TEST_F(ReportDialog, ThePreferencesButtonEditsTheWorkingCopyWithoutTheModeChoice) {
    SetPrefsInt16(gMergePrefs, 19704, 1);
    const MergePrefsRecord before = gMergePrefs;
    // Scripts are queued in the order the dialogs open. The report dialog stays open beneath the
    // preferences, and its kCancel runs after dialog 251 has closed with OK.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRReportDialogRsrcID,
                                 {Press(kLVTRReportPrefsWidgetID), kCancel});
    host::UIScript::ExpectDialog(kLVTRPluginID, 251, {kShow, kOK});
    RunReportOptionsDialog(nullptr);
    ExpectScriptDone();
    // The preferences dialog has the one kShow of this test, so the closed widget is looked for
    // among its lines.
    EXPECT_TRUE(HasEvent("disabled")) << "the operating-mode choice is closed";
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0)
        << "the preferences went into the working copy, which Cancel dropped";
}

TEST_F(ReportDialog, WithoutItsWorkingCopyTheDialogBeepsAndStoresNothing) {
    SetPrefsByte(gMergePrefs, 19733, 1);
    const MergePrefsRecord before = gMergePrefs;
    MergePrefsRecord caller = gMergePrefs;
    const MergePrefsRecord callerBefore = caller;
    host::ResetBeepCount();
    // Set right before the run so that the first allocation to fail is the dialog's working copy;
    // passing 0 after the run ends the forced failure.
    host::MemoryServiceControl::FailNthAllocation(1);
    // The result is 0 although nothing was stored: a failed copy does not count as a cancel, so a
    // caller cannot learn of it from this flag.
    EXPECT_EQ(Run({kShow, Check(kLVTRReportByteOrderMarkWidgetID, "off"), kOK}, &caller), 0);
    host::MemoryServiceControl::FailNthAllocation(0);
    ExpectScriptDone();
    // Without a working copy the widgets still show the stored value, here the 1 at 19733. Had the
    // OK stored anything, the box switched off by the script would have made it 0.
    EXPECT_TRUE(Showed("widget 0x1B9C80 check-box \"Write a byte order mark\" on"));
    EXPECT_EQ(host::BeepCount(), 2) << "the copy and OK";
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&callerBefore, &caller, sizeof caller), 0);
}
} // namespace
