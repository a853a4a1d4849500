// The batch process dialog on the plug-in's real view: what it shows of the stored options and the
// batch list, the refusals that keep it open (and every other entry), and what OK stores byte for byte.
#include "DefinitionDialogsFixture.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/batch/LVTRBatchProcessor.h"
#include "ui/dialogs/merge/LVTRBatchListEditorDialog.h"
#include "ui/dialogs/merge/LVTRBatchProcessDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

class BatchProcessDialog : public DefinitionDialogsFixture {
protected:
    // The base class has to be set up before definitions can be added. With the embedded
    // definition at item 0, the two names become items 1 and 2 of the drop-down.
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        ASSERT_TRUE(AddDefinition("People"));
        ASSERT_TRUE(AddDefinition("Prices"));
        ListDocuments(3);
    }
    // The batch list is global and outlives the fixture, so documents left in it would be counted
    // by the next test that uses it.
    void TearDown() override {
        gBatchProcessor.items.clear();
        DefinitionDialogsFixture::TearDown();
    }
    // The plug-in's batch list holds `count` documents.
    static void ListDocuments(int32 count) {
        // Clearing first makes the call replace the list, so it can be used again inside a test,
        // and a count of 0 gives an empty list.
        gBatchProcessor.items.clear();
        for (int32 i = 0; i < count; ++i)
            gBatchProcessor.items.push_back(BatchItem{0, IDFile("/batch/Doc" + std::to_string(i))});
    }

    // Runs the dialog with the answers; whether it was cancelled.
    static uint8 Run(std::vector<DialogAction> actions) {
        // The script is queued before the dialog opens. The opener returns 1 for OK and 0 for
        // Cancel, the reverse of what this helper returns, and the check between them holds the
        // two answers together.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRBatchProcessDialogRsrcID, std::move(actions));
        const uint8 confirmed = ShowBatchProcessDialog();
        EXPECT_EQ(confirmed, BatchProcessDialogWasCancelled() ? 0 : 1);
        return BatchProcessDialogWasCancelled();
    }

    // Gives the widget lines of this dialog in the order they were logged, with the prefix cut
    // off. Several shows in one run simply follow one another, so a line is found by its show
    // times 20 plus its place.
    static std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        // The three closing spaces belong to the prefix; the items under a drop-down are indented
        // by two more, which stay in the returned line.
        const std::string prefix = "dialog 0x1B9B00 view 270:   ";
        for (const std::string& event : host::UIScript::Events())
            if (event.rfind(prefix, 0) == 0)
                lines.push_back(event.substr(prefix.size()));
        return lines;
    }
    // The whole line has to match, so a widget logged as "on disabled" is not taken for one that
    // is "on".
    static bool Showed(const std::string& line) {
        for (const std::string& each : Shown())
            if (each == line)
                return true;
        return false;
    }

    static DialogAction Check(WidgetID widget, const char* state) {
        return Act(DialogAction::kCheck, widget, state);
    }

    bool fProcessor = false;
};

// Chosen by its text and not by its number, so the place of the definition in the list does not
// matter.
const DialogAction kPickPeople = Act(DialogAction::kSelectText, kLVTRBatchDefinitionWidgetID, "People");

// Three shows are recorded: the stored state, the state after the report box goes on, and the
// state after the update and report boxes go off. Cancel ends the run, hence the 1.
TEST_F(BatchProcessDialog, OpensOnTheStoredOptionsAndKeepsTheBoxesInStep) {
    SetPrefsByte(gMergePrefs, 19702, 2);
    SetPrefsInt16(gMergePrefs, 20030, 0);
    SetPrefsByte(gMergePrefs, 19654, 0);
    // The copy flag is stored as 1 while the report option is 0. The copy box therefore opens
    // ticked but disabled, which shows that the stored value is displayed even where it cannot be
    // changed.
    SetPrefsByte(gMergePrefs, 20015, 1);
    SetPrefsText(gMergePrefs, 20016, 8, PMString(".P", PMString::kNoTranslate));
    SetPrefsText(gMergePrefs, 19663, 34, PMString("Prices", PMString::kNoTranslate));
    SetPrefsInt16(gMergePrefs, 20028, 1);
    EXPECT_EQ(
        Run({kShow, Check(kLVTRBatchReportWidgetID, "on"), kShow, Check(kLVTRBatchUpdateWidgetID, "off"),
             Check(kLVTRBatchReportWidgetID, "off"), kShow, kCancel}),
        1);
    const std::vector<std::string> shown = Shown();
    ExpectScriptDone();
    // Each show lists 17 widgets and, under the drop-down, its 3 items.
    const std::vector<std::string> first(shown.begin(), shown.begin() + 20);
    EXPECT_EQ(first, (std::vector<std::string>{
                         "widget 0x1B9D4A check-box \"Update each document from the data\" on",
                         "widget 0x1B9D4B check-box \"One report for the whole batch\" off",
                         "widget 0x1B9D4C button \"Report Options...\"",
                         "widget 0x1B9D54 check-box \"Use the process options for reports\" off",
                         "widget 0x1B9D60 check-box \"Save a copy of each document\" on disabled",
                         "widget 0x1B9D61 static-text \"Copy suffix:\" disabled",
                         "widget 0x1B9D62 edit-text \".P\" disabled",
                         "widget 0x1B9D63 check-box \"Hide the windows of batch documents\" off",
                         "widget 0x1B9D64 check-box \"Report data-source open errors\" on",
                         "widget 0x1B9D59 static-text \"Record definition:\"",
                         "widget 0x1B9D5A drop-down \"Prices\" (2 of 3)",
                         "  item 0: \"Embedded Definition\"",
                         "  item 1: \"People\"",
                         "  item 2: \"Prices\"",
                         "widget 0x1B9D67 static-text \"Documents:\"",
                         "widget 0x1B9D68 static-text \"3\"",
                         "widget 0x1B9D48 button \"Edit List...\"",
                         "widget 0x1B9D47 button \"Preferences...\"",
                         "widget 0xFE0102 button \"Cancel\"",
                         "widget 0xFE0101 button \"OK\"",
                     }));
    // Switching the report box on switches the copy box with it and opens the suffix; switching the
    // update box off closes its two widgets.
    EXPECT_EQ(shown[20 + 4], "widget 0x1B9D60 check-box \"Save a copy of each document\" on");
    // Index 20 + 6 is the seventh line of the second show. The same field ended in "disabled" in
    // the first one.
    EXPECT_EQ(shown[20 + 6], "widget 0x1B9D62 edit-text \".P\"");
    EXPECT_EQ(shown[40 + 1], "widget 0x1B9D4B check-box \"One report for the whole batch\" off disabled");
    EXPECT_EQ(shown[40 + 2], "widget 0x1B9D4C button \"Report Options...\" disabled");
    // The copy box was on in both earlier shows, so switching the report box off has cleared it as
    // well as disabled it.
    EXPECT_EQ(shown[40 + 4], "widget 0x1B9D60 check-box \"Save a copy of each document\" off disabled");
}

TEST_F(BatchProcessDialog, OKStoresEachOptionAtItsPlaceAndTheNextOpeningShowsThem) {
    // Set to 1 beforehand because OK is expected to clear it; starting from 0 the change could not
    // be seen.
    SetPrefsByte(gMergePrefs, 19662, 1);
    SetPrefsByte(gMergePrefs, 19729, 0);
    // Both texts start blank, so that what follows their length bytes is known.
    std::memset(reinterpret_cast<uint8*>(&gMergePrefs) + 19663, 0, 34);
    std::memset(reinterpret_cast<uint8*>(&gMergePrefs) + 20016, 0, 8);
    // A copy of the whole record from before the run. The expected changes are patched into it at
    // their offsets, so a byte written anywhere else makes the final comparison fail.
    MergePrefsRecord expected = gMergePrefs;
    EXPECT_EQ(Run({Check(kLVTRBatchUpdateWidgetID, "on"), Check(kLVTRBatchUpdateOptionWidgetID, "on"),
                   Check(kLVTRBatchReportWidgetID, "on"),
                   Act(DialogAction::kSet, kLVTRBatchSuffixTextWidgetID, "-copy"),
                   Check(kLVTRBatchOption20024WidgetID, "on"), Check(kLVTRBatchOption20028WidgetID, "off"),
                   kPickPeople, kOK}),
              0);
    ExpectScriptDone();
    SetPrefsByte(expected, 19702, 2);
    SetPrefsInt16(expected, 20030, 2);
    SetPrefsByte(expected, 19654, 1);
    // The script never touches the copy box; this flag is 1 because switching the report box on
    // takes the copy box with it.
    SetPrefsByte(expected, 20015, 1);
    // A length byte, five characters and two unused bytes fill the eight bytes of the field.
    const uint8 suffix[8] = {5, '-', 'c', 'o', 'p', 'y', 0, 0};
    std::memcpy(reinterpret_cast<uint8*>(&expected) + 20016, suffix, sizeof suffix);
    SetPrefsByte(expected, 20024, 1);
    SetPrefsInt16(expected, 20028, 0);
    SetPrefsByte(expected, 19662, 0);
    // The length byte and six letters take 7 of the 34 bytes; the initialiser leaves the other 27
    // zero, in step with the blanking above.
    uint8 name[34] = {6, 'P', 'e', 'o', 'p', 'l', 'e'};
    std::memcpy(reinterpret_cast<uint8*>(&expected) + 19663, name, sizeof name);
    EXPECT_EQ(std::memcmp(&expected, &gMergePrefs, sizeof expected), 0);

    // Opening again shows that the stored bytes are read back as the choices that were made.
    EXPECT_EQ(Run({kShow, kCancel}), 1);
    EXPECT_TRUE(Showed("widget 0x1B9D5A drop-down \"People\" (1 of 3)"));
    EXPECT_TRUE(Showed("widget 0x1B9D62 edit-text \"-copy\""));
    EXPECT_TRUE(Showed("widget 0x1B9D4B check-box \"One report for the whole batch\" on"));
    ExpectScriptDone();
    EXPECT_EQ(std::memcmp(&expected, &gMergePrefs, sizeof expected), 0) << "Cancel stores nothing";
}

// Each refusal names its message and keeps the dialog open with every entry as it was, so that the
// fix that follows is all an OK needs.
TEST_F(BatchProcessDialog, RefusalsKeepTheOtherEntries) {
    // The wrong entries lead to the alert, and the fix is what is entered after it. The list count
    // and the exception byte are put in place before the dialog opens.
    struct Case {
        const char* name;
        int32 listCount;
        uint8 exceptions; // offset 19729
        std::vector<DialogAction> wrong;
        const char* alert;
        std::vector<DialogAction> fix;
    };
    // Each case breaks one rule. The list may not be empty while the update box is on. The suffix
    // field has eight bytes, one of them the length, so seven characters fit and "12345678" is
    // refused. With the exception byte set, the update option must be on. Item 0, the embedded
    // definition, is refused while the report box is on.
    const Case cases[] = {
        {"an empty list",
         0,
         0,
         {Check(kLVTRBatchUpdateWidgetID, "on"), kPickPeople},
         "(error 78)",
         {Check(kLVTRBatchUpdateWidgetID, "off"), Check(kLVTRBatchReportWidgetID, "off")}},
        {"an eight-byte suffix",
         3,
         0,
         {Check(kLVTRBatchReportWidgetID, "on"),
          Act(DialogAction::kSet, kLVTRBatchSuffixTextWidgetID, "12345678"), kPickPeople},
         "(error 77)",
         {Act(DialogAction::kSet, kLVTRBatchSuffixTextWidgetID, "1234567")}},
        {"one report per document with the exception list",
         3,
         1,
         {Check(kLVTRBatchUpdateWidgetID, "on"), Check(kLVTRBatchUpdateOptionWidgetID, "off"), kPickPeople},
         "(error 84)",
         {Check(kLVTRBatchUpdateOptionWidgetID, "on")}},
        {"the embedded definition",
         3,
         0,
         {Check(kLVTRBatchReportWidgetID, "on"),
          Act(DialogAction::kSelect, kLVTRBatchDefinitionWidgetID, "0")},
         "cannot use the definition embedded",
         {kPickPeople}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDocuments(c.listCount);
        SetPrefsByte(gMergePrefs, 19729, c.exceptions);
        // Cleared in each round, so that the 1 found at the end was entered in that round and not
        // left by the one before.
        SetPrefsByte(gMergePrefs, 20024, 0);
        std::vector<DialogAction> wrong = c.wrong;
        // This box is ticked in the refused script and not in the fix, so its value can reach the
        // record only if the refusal keeps the entries.
        wrong.push_back(Check(kLVTRBatchOption20024WidgetID, "on"));
        wrong.push_back(kOK);
        // Two scripts are queued for one opening: the refused one here and the fix inside Run. The
        // alert stands between them, and ExpectScriptDone then checks that the whole script was
        // used up.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRBatchProcessDialogRsrcID, wrong);
        host::UIScript::ExpectAlert(c.alert);
        std::vector<DialogAction> fix = c.fix;
        fix.push_back(kOK);
        EXPECT_EQ(Run(fix), 0);
        ExpectScriptDone();
        host::UIScript::Reset();
        EXPECT_EQ(PrefsByte(gMergePrefs, 20024), 1) << "the entry made before the refusal is kept";
    }
    // An empty list is no fault while neither box asks for the list.
    ListDocuments(0);
    EXPECT_EQ(Run({Check(kLVTRBatchUpdateWidgetID, "off"), Check(kLVTRBatchReportWidgetID, "off"),
                   kPickPeople, kOK}),
              0);
    ExpectScriptDone();
}

TEST_F(BatchProcessDialog, TheListButtonRunsTheEditorAndTheCountFollows) {
    // The list editor adds two documents.
    TempFolder folder("lumivare-batch-dialog");
    // The list starts with the three documents of SetUp, and these two files bring it to five.
    const std::string first = folder.Path() + "/A", second = folder.Path() + "/B";
    WriteWholeFile(first, "a");
    WriteWholeFile(second, "b");
    // The outer script comes first because its button press is what opens the editor; the show
    // after the press then records the count the editor left. Run is not used here, since it would
    // queue the outer script behind the editor's.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRBatchProcessDialogRsrcID,
                                 {Press(kLVTRBatchListEditWidgetID), kShow, kCancel});
    host::UIScript::ExpectDialog(kLVTRPluginID, kBatchListEditorRsrcID, {Press(WidgetID(0x1B9D6F)), kOK});
    host::ExpectFilesOpen({first, second});
    EXPECT_EQ(ShowBatchProcessDialog(), 0);
    EXPECT_TRUE(BatchProcessDialogWasCancelled());
    // The editor closed with OK and the batch dialog with Cancel, yet the list holds five: changes
    // to the list do not wait for the outer OK.
    EXPECT_EQ(gBatchProcessor.items.size(), 5u);
    EXPECT_TRUE(Showed("widget 0x1B9D68 static-text \"5\""));
    ExpectScriptDone();
}

TEST_F(BatchProcessDialog, WithoutItsWorkingCopyTheDialogBeepsAndStoresNothing) {
    // The value 2 ticks the update box, so the line expected below shows that the stored options
    // are still displayed without the copy.
    SetPrefsByte(gMergePrefs, 19702, 2);
    const MergePrefsRecord before = gMergePrefs;
    host::ResetBeepCount();
    // The failure has to be armed right before the run, as it strikes the first allocation that
    // follows, which is the dialog's working copy.
    host::MemoryServiceControl::FailNthAllocation(1);
    // OK still closes the dialog and it does not count as cancelled, although the definition
    // picked here is not stored.
    EXPECT_EQ(Run({kShow, kPickPeople, Press(kLVTRBatchPrefsWidgetID), Press(kLVTRBatchReportOptionsWidgetID),
                   kOK}),
              0);
    // Turned off again so that the failure does not reach later work.
    host::MemoryServiceControl::FailNthAllocation(0);
    EXPECT_TRUE(Showed("widget 0x1B9D4A check-box \"Update each document from the data\" on"));
    ExpectScriptDone();
    EXPECT_EQ(host::BeepCount(), 4) << "the copy, the two buttons and OK";
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}
} // namespace
