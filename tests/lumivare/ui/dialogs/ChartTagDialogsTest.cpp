// The chart-tag sort pass's two dialogs on the plug-in's real views: the setup dialog's effort code
// and pages checks, and the page-number warning's choice between the pages typed and the document's.
#include "DefinitionDialogsFixture.h"
#include "ui/dialogs/numbering/LVTRScrivelPgNumWarnDialog.h"
#include "ui/dialogs/numbering/LVTRScrivelSetupDialog.h"
#include "walkers/callbacks/collectors/ChartSort.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

DialogAction Set(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}

class ChartTagDialogs : public DefinitionDialogsFixture {
protected:
    // The fields are global. A zero length byte makes a Pascal string empty, so a test sets just
    // the strings it needs.
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        std::memset(&gChartTagDialogFields, 0, sizeof gChartTagDialogFields);
    }
};

// One script holds three presses of OK, as the dialog stays open after a refusal. "  1234 " is
// four characters once trimmed and is refused; " AB123 " is five, but the pages are then blank;
// the third press passes.
TEST_F(ChartTagDialogs, SetupWantsFiveCharactersOfEffortCodeAndSomePages) {
    TLWCopyPString(gChartTagDialogFields.effortCode, PStr("12345"));
    TLWCopyPString(gChartTagDialogFields.pageList, PStr("1,2"));
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRScrivelSetupDialogRsrcID,
                                 {kShow, Set(kLVTRScrivelSetupEffortCodeWidgetID, "  1234 "), kOK,
                                  Set(kLVTRScrivelSetupEffortCodeWidgetID, " AB123 "),
                                  Set(kLVTRScrivelSetupPagesWidgetID, "   "), kOK,
                                  Set(kLVTRScrivelSetupPagesWidgetID, " 3, 4 "), kOK});
    // Neither 0 nor 1, so the 0 expected below must have been written by the dialog.
    int16 cancel = 7;
    RunChartTagSettingsDialog(&cancel);
    ExpectScriptDone();
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(FromPString(gChartTagDialogFields.effortCode), "AB123");
    // Trimming takes the outer spaces and leaves the one after the comma.
    EXPECT_EQ(FromPString(gChartTagDialogFields.pageList), "3, 4");
    // The fields showed the opener's strings; a short code came back as typed, empty pages empty.
    EXPECT_TRUE(HasEvent("widget 0x1B9E20 edit-text \"12345\""));
    EXPECT_TRUE(HasEvent("invalid 0x1B9E20"));
    EXPECT_TRUE(HasEvent("invalid 0x1B9E22"));
}

TEST_F(ChartTagDialogs, SetupCancelSetsTheFlagAndKeepsTheStrings) {
    TLWCopyPString(gChartTagDialogFields.effortCode, PStr("12345"));
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRScrivelSetupDialogRsrcID,
                                 {Set(kLVTRScrivelSetupEffortCodeWidgetID, "99999"), kCancel});
    // Starts as the opposite of the expected flag, so the 1 comes from the dialog.
    int16 cancel = 0;
    RunChartTagSettingsDialog(&cancel);
    ExpectScriptDone();
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(FromPString(gChartTagDialogFields.effortCode), "12345");
}

TEST_F(ChartTagDialogs, PageWarningReturnsTypedOrDocumentPages) {
    struct Case {
        std::vector<DialogAction> actions;
        std::string result;
        int16 cancel;
    };
    // Plain OK gives back the pages passed in, and typed text replaces them. The checked button
    // picks the second argument, the document's pages. Cancel empties the string and sets the
    // flag.
    const std::vector<Case> cases = {
        {{kOK}, "7,9", 0},
        {{Set(kLVTRScrivelPgNumWarnTypedWidgetID, "7,8"), kOK}, "7,8", 0},
        {{Act(DialogAction::kCheck, WidgetID{0x1B9E2D}, "on"), kOK}, "1,2,3", 0},
        {{kCancel}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRScrivelPgNumWarnDialogRsrcID, c.actions);
        // The string carries the pages in and the result out, so it is filled anew for each case;
        // otherwise one case would open on the result of the last.
        Str255 pages;
        TLWCopyPString(pages, PStr("7,9"));
        // A value the dialog does not return, so a flag left unwritten fails both the 0 and the 1
        // cases.
        int16 cancel = 5;
        RunPageNumberWarningDialog(pages, PStr("1,2,3"), &cancel);
        ExpectScriptDone();
        EXPECT_EQ(FromPString(pages), c.result);
        EXPECT_EQ(cancel, c.cancel);
    }
}
} // namespace
