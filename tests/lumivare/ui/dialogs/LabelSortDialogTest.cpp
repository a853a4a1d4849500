// The label sort dialog on the plug-in's real view: the counts it offers, the layout it refuses for the
// merge's records per step, and where an OK writes the layout (the merge, the front document, the
// preferences).
#include "DialogActions.h"
#include "HostDocuments.h"
#include "IDocument.h"
#include "InProgramLumivare.h"
#include "UIScript.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/records/RecordOrder.h"
#include "ui/dialogs/records/LVTRLabelSortDialog.h"
#include "ui/dialogs/records/LVTRLabelSortDialogIDs.h"
#include "walkers/document/LVTRDocumentData.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

DialogAction SelectItem(WidgetID widget, int32 item) {
    return Act(DialogAction::kSelect, widget, std::to_string(item));
}

class LabelSortDialog : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        gMergePrefs.labelSortAcross = 3;
        gMergePrefs.labelSortDown = 1;
        gMergePrefs.labelSortByRows = 0;
        gMergePrefs.labelSortBlanksOnLastSheet = 0;
        gMergePrefs.labelSortReverse = 0;
        gMergeState.recordsPerPage = 12;
        host::UIScript::Reset();
    }

    // The `show` line of a widget, without the dialog's name and the indent.
    static std::string Shown(WidgetID widget) {
        const std::string prefix = "dialog 0x1B9B00 view 314:   widget " + host::FormatID(widget) + " ";
        for (const std::string& event : host::UIScript::Events())
            if (event.rfind(prefix, 0) == 0)
                return event.substr(prefix.size());
        return std::string();
    }

    static void ExpectScriptDone() {
        const std::vector<std::string> failures = host::UIScript::Failures();
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }

    IDocument* fDocument = nullptr;
};

TEST_F(LabelSortDialog, TheLayoutMustGiveTheRecordsPerStep) {
    LabelSortSettings settings = GetPreferenceLabelSortSettings();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRLabelSortDialogRsrcID,
                                 {Act(DialogAction::kShow), SelectItem(kLVTRLabelSortRowsWidgetID, 2),
                                  Act(DialogAction::kPress, kOKButtonWidgetID)});
    host::UIScript::ExpectAlert("must give the records per step", "OK");
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRLabelSortDialogRsrcID,
                                 {SelectItem(kLVTRLabelSortRowsWidgetID, 3),
                                  SelectItem(kLVTRLabelSortStartWidgetID, 1),
                                  Act(DialogAction::kCheck, kLVTRLabelSortReverseWidgetID, "on"),
                                  Act(DialogAction::kPress, kOKButtonWidgetID)});
    EXPECT_EQ(RunLabelSortDialog(&settings), 0);
    ExpectScriptDone();
    // Up to the records per step, the stored three columns chosen.
    EXPECT_EQ(Shown(kLVTRLabelSortColumnsWidgetID), "drop-down \"3 columns\" (2 of 12)");
    EXPECT_EQ(Shown(kLVTRLabelSortRowsWidgetID), "drop-down \"1 row\" (0 of 12)");

    EXPECT_EQ(settings.across, 3);
    EXPECT_EQ(settings.down, 4);
    EXPECT_EQ(settings.byRows, 1);
    EXPECT_EQ(settings.blanksOnLastSheet, 0);
    EXPECT_EQ(settings.reverse, 1);
    EXPECT_EQ(gMergePrefs.labelSortDown, 4);
    EXPECT_EQ(gMergePrefs.labelSortReverse, 1);
    // The document keeps the layout in its 20-byte record, as the preferences do from 26188.
    uint8 stored[kLabelSortRecordSize] = {};
    const UIDRef document = ::GetUIDRef(fDocument);
    ASSERT_EQ(GetLabelSortSettings(&document, stored), 0);
    EXPECT_EQ(std::memcmp(stored, &gMergePrefs.labelSortAcross, sizeof stored), 0);
    const uint8 expected[16] = {3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(stored, expected, sizeof expected), 0);
}

// The document's layout is shown over the preferences'; counts outside 1 to 1000 show as 1; without
// a records-per-step count any layout passes and the popups offer ten. Cancel stores nothing.
TEST_F(LabelSortDialog, TheDocumentsLayoutIsShownAndCancelStoresNothing) {
    gMergeState.recordsPerPage = 0;
    uint8 layout[kLabelSortRecordSize] = {0xE9, 0x03, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const UIDRef document = ::GetUIDRef(fDocument);
    ASSERT_EQ(SetLabelSortSettings(&document, layout), 0);
    const MergePrefsRecord before = gMergePrefs;
    LabelSortSettings settings = GetPreferenceLabelSortSettings();
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRLabelSortDialogRsrcID,
        {Act(DialogAction::kShow), SelectItem(kLVTRLabelSortColumnsWidgetID, 6), Act(DialogAction::kEscape)});
    EXPECT_EQ(RunLabelSortDialog(&settings), 1);
    ExpectScriptDone();
    EXPECT_EQ(Shown(kLVTRLabelSortColumnsWidgetID), "drop-down \"1 column\" (0 of 10)");
    EXPECT_EQ(Shown(kLVTRLabelSortRowsWidgetID), "drop-down \"5 rows\" (4 of 10)");
    EXPECT_EQ(Shown(kLVTRLabelSortBlanksWidgetID), "check-box \"Blank labels on the last sheet\" on");
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
    EXPECT_EQ(settings.across, 3);

    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRLabelSortDialogRsrcID,
                                 {SelectItem(kLVTRLabelSortColumnsWidgetID, 6), Act(DialogAction::kReturn)});
    EXPECT_EQ(RunLabelSortDialog(&settings), 0);
    ExpectScriptDone();
    EXPECT_EQ(settings.across, 7);
    EXPECT_EQ(settings.down, 5);
}
} // namespace
