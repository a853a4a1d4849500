// The plug-in's action component as the host runs it: the merge entries each start their merge type
// after the document's record definition was checked.
#include "foundation/DocumentCopyFixture.h"

#include "DialogActions.h"
#include "IActionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIScript.h"

#include "data/access/MergeState.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeMenu.h"

namespace {
class ActionComponent : public DocumentCopyFixture {
protected:
    void SetUp() override {
        DocumentCopyFixture::SetUp();
        fActions = InterfacePtr<IActionManager>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fActions);
    }
    void TearDown() override {
        fActions.reset();
        host::UIScript::SetAllowUnexpected(false);
        InitMergeState();
        DocumentCopyFixture::TearDown();
    }
    InterfacePtr<IActionManager> fActions;
};

TEST_F(ActionComponent, EachMergeActionIsRegisteredAndStoresItsMergeType) {
    IDocument* document = NewDocument("Merge me");
    WriteLink(document, "Orders");
    // What the merge start then finds (no data, no links) is not under test here.
    host::UIScript::SetAllowUnexpected(true);
    for (const MergeMenuAction& entry : kMergeMenuActions) {
        SCOPED_TRACE(host::FormatID(entry.action));
        InitMergeState();
        gMergePrefs.mergeType = 0;
        gMergePrefs.chosenDeviceID = 0;
        EXPECT_TRUE(fActions->PerformAction(nullptr, entry.action));
        EXPECT_EQ(int32(gMergePrefs.mergeType), entry.type);
        EXPECT_EQ(int32(gMergePrefs.chosenDeviceID),
                  entry.type == kMergePrintStream ? entry.outputDevice : 0);
    }
}

TEST_F(ActionComponent, AMissingDefinitionThatCannotBeRestoredStopsTheMerge) {
    IDocument* document = NewDocument("Linked elsewhere");
    WriteLink(document, "Remote");
    gMergePrefs.mergeType = kMergeProofLinks;
    host::UIScript::ExpectAlert("\"Remote\"");
    EXPECT_TRUE(fActions->PerformAction(nullptr, ActionID(0x1B9D35)));
    CheckUIScriptRecord();
    EXPECT_EQ(int32(gMergePrefs.mergeType), kMergeProofLinks);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
}

TEST_F(ActionComponent, WithoutADocumentAMergeActionIsDisabledAndStartsNothing) {
    gMergePrefs.mergeType = kMergeProofLinks;
    EXPECT_FALSE(fActions->PerformAction(nullptr, ActionID(0x1B9D30)));
    CheckUIScriptRecord();
    EXPECT_EQ(int32(gMergePrefs.mergeType), kMergeProofLinks);
    EXPECT_EQ(LastStatus, noErr);
}

// The label sort action opens the label sort dialog on its own; its OK stores the layout.
TEST_F(ActionComponent, TheLabelSortActionRunsTheLabelSortDialog) {
    NewDocument("Labels");
    gMergeState.recordsPerPage = 0;
    gMergePrefs.labelSortAcross = 1;
    host::UIScript::ExpectDialog(
        kLVTRPluginID, 314,
        {Act(host::DialogAction::kSelect, WidgetID(0x1DB42D), "2"), Act(host::DialogAction::kReturn)});
    EXPECT_TRUE(fActions->PerformAction(nullptr, ActionID(0x1B9D3F)));
    CheckUIScriptRecord();
    EXPECT_EQ(int32(gMergePrefs.labelSortAcross), 3);
}
} // namespace
