// The process document dialog on the plug-in's real views (263 with its panels 718 and 720): what it
// shows of the stored choice, the refusals that keep it open with every other entry, what OK stores
// (choice, options, page range), and the menu's start of processing that opens it or goes straight to
// a choice.
#include "DefinitionDialogsFixture.h"
#include "HostDocuments.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/ProcessState.h"
#include "merge/batch/ProcessDocument.h"
#include "ui/dialogs/merge/LVTRProcessDocumentDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Tabs and drop-downs are both driven by an item number that counts from 0, the same number the
// recorded lines show, as in "(1 of 4)".
DialogAction SelectItem(WidgetID widget, int32 item) {
    return Act(DialogAction::kSelect, widget, std::to_string(item));
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}
// The tests switch to the panel that holds a widget before they act on it: the rules list and the
// preferences button are on this one, the choice and the page fields on the other.
const DialogAction kOptionsPanel = SelectItem(kLVTRProcessDocTabsWidgetID, 1);
const DialogAction kMainPanel = SelectItem(kLVTRProcessDocTabsWidgetID, 0);

// The dialog works on the global preferences and process state, which outlive a test. SetUp
// therefore gives the fields used here known values before each one.
class ProcessDocumentDialog : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        gMergePrefs.processChoice = 0;
        // Together with the exchange option of 0 this is what the rules list shows as "On", item 1
        // of 3. Item 2 stores 1 and 1, and item 0 stores rulesEnabled as 0.
        gMergePrefs.rulesEnabled = 1;
        gMergePrefs.rulesExchangeOption = 0;
        gMergePrefs.brimsetPresent = 0;
        // With this set, a menu start with choice -1 opens the dialog. The menu test clears it to
        // see the same call run directly.
        gMergePrefs.askWithProcessDialog = 1;
        gProcessState = ProcessState();
    }

    static IDocument* NewDocument(int32 pages) {
        host::NewDocumentSettings settings;
        settings.pages = pages;
        return host::NewDocument(settings);
    }

    // Runs the dialog as the menu opens it; whether it was cancelled.
    static uint8 Run(std::vector<DialogAction> actions) {
        // Expectations are used in the order they are queued. The refusal test relies on this: it
        // queues its wrong entries first and lets this call add the answers that follow.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRProcessDocDialogRsrcID, std::move(actions));
        // The opener returns 1 even when the user cancels, so how the dialog ended has to be asked
        // for separately.
        EXPECT_EQ(OpenTabbedDialog(kLVTRProcessDocDialogBoss, kLVTRProcessDocTabsWidgetID,
                                   kLVTRProcessDocPanelsService, kLVTRProcessDocMainPanelWidgetID, 1),
                  1);
        return ProcessDocumentDialogWasCancelled();
    }

    static std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        // The widgets' lines, without the indent that shows their depth.
        const std::string prefix = "dialog 0x1B9B00 view 263:   ";
        for (const std::string& event : host::UIScript::Events())
            if (event.rfind(prefix, 0) == 0)
                lines.push_back(event.substr(event.find_first_not_of(' ', prefix.size())));
        return lines;
    }
    // Compares whole lines, unlike a search for a part of one. A widget that is unexpectedly
    // disabled therefore fails the check, because its line ends in "disabled".
    static bool Showed(const std::string& line) {
        for (const std::string& each : Shown())
            if (each == line)
                return true;
        return false;
    }
};

TEST_F(ProcessDocumentDialog, OpensOnTheStoredChoiceAndStoresTheNewOneWithItsPages) {
    NewDocument(5);
    ASSERT_TRUE(AddDefinition("People"));
    MakeCurrent("People");
    gMergePrefs.processChoice = 1;
    // A leftover first page must not show up in the dialog: the page list is expected on "All" and
    // the first page field empty.
    gProcessState.firstPage = 9;
    // The first show records the main panel and the second the options panel, both before anything
    // is changed. The entries made on the two panels are then stored by one OK.
    EXPECT_EQ(Run({kShow, kOptionsPanel, kShow, SelectItem(kLVTRProcessRulesWidgetID, 2), kMainPanel,
                   SelectItem(kLVTRProcessChoiceWidgetID, 3), Type(kLVTRProcessFirstPageWidgetID, "2"),
                   Type(kLVTRProcessLastPageWidgetID, "4"), kOK}),
              0);
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 263 \"Lumivare Catalog\" opened"));
    // The stored choice is the item's index in the list, so 1 opens on "Reports" and selecting
    // item 3 stores 3.
    EXPECT_TRUE(Showed("widget 0x1DB40F drop-down \"Reports\" (1 of 4)"));
    EXPECT_TRUE(Showed("widget 0x1DB416 drop-down \"All\" (0 of 2)"));
    EXPECT_TRUE(Showed("widget 0x1B9C8D edit-text \"\""));
    EXPECT_TRUE(Showed("widget 0x1B9C9C static-text \"People\""));
    EXPECT_TRUE(Showed("widget 0x1DB411 drop-down \"Copy-Fit Not Installed\" (0 of 1) disabled"));
    EXPECT_TRUE(Showed("widget 0x1DB413 drop-down \"On\" (1 of 3)"));
    // Typing a page number chose the range.
    EXPECT_EQ(gMergePrefs.processChoice, 3);
    EXPECT_EQ(gMergePrefs.rulesEnabled, 1);
    // Rules item 2 differs from the item 1 shown at the start only in this value: rulesEnabled is
    // 1 for both.
    EXPECT_EQ(gMergePrefs.rulesExchangeOption, 1);
    EXPECT_EQ(gProcessState.firstPage, 2);
    EXPECT_EQ(gProcessState.lastPage, 4);

    // Cancel stores nothing and leaves the range; OK on all pages clears it.
    const MergePrefsRecord before = gMergePrefs;
    // The whole record is compared byte for byte, so a change to a field this test does not name
    // would be noticed too.
    EXPECT_EQ(Run({SelectItem(kLVTRProcessChoiceWidgetID, 0), kCancel}), 1);
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
    EXPECT_EQ(gProcessState.lastPage, 4);
    // Typing 3 switches the list to the page range, and choosing "All" afterwards empties the
    // field again. OK then stores 0 for both pages, replacing the 2 and 4 from the first run.
    EXPECT_EQ(
        Run({Type(kLVTRProcessFirstPageWidgetID, "3"), SelectItem(kLVTRProcessPagesWidgetID, 0), kShow, kOK}),
        0);
    EXPECT_TRUE(Showed("widget 0x1B9C8D edit-text \"\""));
    EXPECT_EQ(gProcessState.firstPage, 0);
    EXPECT_EQ(gProcessState.lastPage, 0);
    ExpectScriptDone();
}

TEST_F(ProcessDocumentDialog, OKNeedsAFrontDocumentExceptForABatch) {
    // No document is open here. The first show has the starting choice 0, the second the batch
    // choice 2, and OK must be enabled only in the second.
    EXPECT_EQ(Run({kShow, SelectItem(kLVTRProcessChoiceWidgetID, 2), kShow, kOK}), 0);
    ExpectScriptDone();
    const std::vector<std::string> shown = Shown();
    // Finds the first OK button line at or after an index. It returns an empty string if there is
    // none, which then fails the comparison.
    const auto ok = [&](size_t from) {
        for (size_t i = from; i < shown.size(); ++i)
            if (shown[i].rfind("widget 0xFE0101 ", 0) == 0)
                return shown[i];
        return std::string();
    };
    EXPECT_EQ(ok(0), "widget 0xFE0101 button \"OK\" disabled");
    // The two shows list the same widgets, so the second starts halfway through the lines. This
    // holds only while both have the same number of lines.
    EXPECT_EQ(ok(shown.size() / 2), "widget 0xFE0101 button \"OK\"");
    EXPECT_EQ(gMergePrefs.processChoice, 2);
}

// The preferences it opens keep the operating mode locked and update its working copy, so that its
// OK does not put the older values back.
TEST_F(ProcessDocumentDialog, ThePreferencesButtonUpdatesTheWorkingCopy) {
    NewDocument(1);
    gMergePrefs.locateDataFile = 1;
    // The preferences dialog opens inside the button press, so its expectation comes second, and
    // the last kOK here is used after it has closed.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRProcessDocDialogRsrcID,
                                 {kOptionsPanel, Press(kLVTRProcessPrefsWidgetID), kOK});
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRMainPrefsDialogRsrcID,
        {kShow, Act(DialogAction::kCheck, kLVTRMainPrefsVerifyDataFileWidgetID, "off"), kOK});
    // The test goes through the menu function, where choice -1 opens the dialog because SetUp
    // turned askWithProcessDialog on.
    EXPECT_EQ(ProcessDocumentFromMenu(0, -1), 0);
    ExpectScriptDone();
    EXPECT_EQ(gMergePrefs.locateDataFile, 0);
    const std::string mode = "widget " + host::FormatID(kLVTRMainPrefsModeWidgetID.Get()) + " ";
    int shown = 0;
    for (const std::string& event : host::UIScript::Events())
        if (event.find(mode) != std::string::npos) {
            ++shown;
            EXPECT_NE(event.find(" disabled"), std::string::npos) << event;
        }
    // Without this count the loop would also pass if the mode widget never appeared. One show in
    // the preferences dialog gives exactly one line.
    EXPECT_EQ(shown, 1);
}

// Each refusal names its message and field and keeps the dialog open with every entry as it was, so
// that the fix that follows is all an OK needs.
TEST_F(ProcessDocumentDialog, RefusalsKeepTheOtherEntries) {
    NewDocument(5);
    // The wrong entries must bring up an alert containing the given text and mark the invalid
    // widget. The fix holds only the entries that correct the mistake, so whatever else OK stores
    // must have been kept from before.
    struct Case {
        const char* name;
        std::vector<DialogAction> wrong;
        const char* alert;
        WidgetID invalid;
        std::vector<DialogAction> fix;
    };
    const DialogAction range = SelectItem(kLVTRProcessPagesWidgetID, 1);
    const auto pages = [&](const char* first, const char* last) {
        return std::vector<DialogAction>{range, Type(kLVTRProcessFirstPageWidgetID, first),
                                         Type(kLVTRProcessLastPageWidgetID, last)};
    };
    // The document has five pages, and the page cases look for that number in the alert. A
    // reversed range is blamed on the first page, and one that runs past the end on the last.
    // 4294967298 is 2 to the power of 32 plus 2, so cut down to 32 bits it would pass as page 2.
    const Case cases[] = {
        {"a batch with a document open",
         {SelectItem(kLVTRProcessChoiceWidgetID, 2)},
         "You must close all documents before processing a batch.",
         kLVTRProcessChoiceWidgetID,
         {SelectItem(kLVTRProcessChoiceWidgetID, 0)}},
        {"pages 3 to 2", pages("3", "2"), "5", kLVTRProcessFirstPageWidgetID, pages("2", "2")},
        {"pages 0 to 2", pages("0", "2"), "5", kLVTRProcessFirstPageWidgetID, pages("1", "2")},
        {"pages 1 to 6", pages("1", "6"), "5", kLVTRProcessLastPageWidgetID, pages("1", "5")},
        {"a first page that is no number", pages("x", "2"), "5", kLVTRProcessFirstPageWidgetID,
         pages("1", "2")},
        {"a last page beyond int32", pages("1", "4294967298"), "5", kLVTRProcessLastPageWidgetID,
         pages("1", "2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::UIScript::Reset();
        // Set back to 1 in every round, because the case before left it at 0 and the last check of
        // the round would then prove nothing.
        gMergePrefs.rulesEnabled = 1;
        std::vector<DialogAction> wrong = {kOptionsPanel, SelectItem(kLVTRProcessRulesWidgetID, 0),
                                           kMainPanel};
        wrong.insert(wrong.end(), c.wrong.begin(), c.wrong.end());
        wrong.push_back(kOK);
        // These answers end with the OK that is refused. Run() queues a second expectation, which
        // answers the dialog after the alert.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRProcessDocDialogRsrcID, wrong);
        host::UIScript::ExpectAlert(c.alert);
        std::vector<DialogAction> fix = c.fix;
        fix.push_back(kOK);
        EXPECT_EQ(Run(fix), 0);
        ExpectScriptDone();
        EXPECT_TRUE(HasEvent("dialog 0x1B9B00 view 263: invalid " + host::FormatID(c.invalid.Get())));
        EXPECT_EQ(gMergePrefs.rulesEnabled, 0) << "the entry made before the refusal is kept";
    }
    // Every round resets the script, so the events left here belong to the last case, the page
    // number beyond int32.
    EXPECT_TRUE(HasEvent("(error 138)"));
}

TEST_F(ProcessDocumentDialog, TheMenuRunsTheChoiceItWasGivenOrTheDialogsChoice) {
    NewDocument(3);
    // The dialog cancelled: nothing is requested.
    gProcessState.firstPage = 2;
    gProcessState.lastPage = 3;
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRProcessDocDialogRsrcID, {kCancel});
    // Cancelling is not an error: the menu function returns 0 as it does after OK, and only
    // processRequested tells the two apart.
    EXPECT_EQ(ProcessDocumentFromMenu(0, -1), 0);
    ExpectScriptDone();
    EXPECT_EQ(gProcessState.processRequested, 0);
    EXPECT_EQ(gProcessState.lastPage, 3);

    // The dialog's update with its pages: the front document is processed in place on those pages.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRProcessDocDialogRsrcID,
                                 {SelectItem(kLVTRProcessChoiceWidgetID, 0),
                                  Type(kLVTRProcessFirstPageWidgetID, "2"),
                                  Type(kLVTRProcessLastPageWidgetID, "2"), kOK});
    EXPECT_EQ(ProcessDocumentFromMenu(0, -1), 0);
    ExpectScriptDone();
    EXPECT_EQ(gProcessState.processRequested, 1);
    EXPECT_EQ(gProcessState.processApplyData, 1);
    EXPECT_EQ(gProcessState.processBatchList, 0);
    EXPECT_EQ(gProcessState.processReport, 0);
    EXPECT_EQ(gProcessState.firstPage, 2);
    EXPECT_EQ(gProcessState.lastPage, 2);

    // A choice of its own opens no dialog and takes all pages; the batch choice opens the batch dialog.
    gProcessState = ProcessState();
    // The leftover first page shows that a direct start clears the range, where the cancelled
    // dialog above left it alone.
    gProcessState.firstPage = 2;
    EXPECT_EQ(ProcessDocumentFromMenu(0, 0), 0);
    EXPECT_EQ(gProcessState.processRequested, 1);
    EXPECT_EQ(gProcessState.firstPage, 0);
    gProcessState = ProcessState();
    // Cancelling the batch dialog, view 270, requests no processing either, and the status is
    // still 0.
    host::UIScript::ExpectDialog(kLVTRPluginID, 270, {kCancel});
    EXPECT_EQ(ProcessDocumentFromMenu(0, 2), 0);
    ExpectScriptDone();
    EXPECT_EQ(gProcessState.processRequested, 0);

    // Without the ask-with-dialog preference the menu's own choice runs, -1 as an update.
    gMergePrefs.askWithProcessDialog = 0;
    gProcessState = ProcessState();
    EXPECT_EQ(ProcessDocumentFromMenu(0, -1), 0);
    ExpectScriptDone();
    EXPECT_EQ(gProcessState.processRequested, 1);

    // A failing status comes back untouched, and nothing runs.
    gProcessState = ProcessState();
    // The step before showed that choice -1 starts processing with these preferences, so it is the
    // failing status alone that holds it back here.
    EXPECT_EQ(ProcessDocumentFromMenu(-39, -1), -39);
    EXPECT_EQ(gProcessState.processRequested, 0);
}

TEST_F(ProcessDocumentDialog, WithoutItsWorkingCopyTheDialogBeepsAndStoresNothing) {
    NewDocument(1);
    const MergePrefsRecord before = gMergePrefs;
    host::ResetBeepCount();
    // Makes the first allocation from here on fail, which is the dialog's working copy. The dialog
    // still opens and shows the live values.
    host::MemoryServiceControl::FailNthAllocation(1);
    // The result is 0 because OK still closes the dialog and does not count as a cancel, although
    // nothing is stored.
    EXPECT_EQ(Run({kShow, SelectItem(kLVTRProcessChoiceWidgetID, 3), kOptionsPanel,
                   Press(kLVTRProcessPrefsWidgetID), kOK}),
              0);
    // Turns the failure off again before the checks, so that it cannot reach a later allocation.
    host::MemoryServiceControl::FailNthAllocation(0);
    EXPECT_TRUE(Showed("widget 0x1DB413 drop-down \"On\" (1 of 3)")) << "the live values are shown";
    ExpectScriptDone();
    EXPECT_EQ(host::BeepCount(), 3) << "the copy, the button and OK";
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}
} // namespace
