// The rules report dialog (view 259) over a fake main plug-in: the rows of a document's rule tags, going
// to a tagged frame or page, and removing a tag, which the rules palette then no longer shows.
#include "ui/palette/RulesReportDialog.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "HostDocuments.h"
#include "HostStyles.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDialog.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayoutScrolling.h"
#include "ILayoutView.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISpreadList.h"
#include "IdleScheduler.h"
#include "InProgramGavelin.h"
#include "RuleBuilding.h"
#include "UserActions.h"
#include "UtilsBoss.h"
#include "engine/RuleStore.h"
#include "engine/RulesSupport.h"
#include "modules/ModuleCallBlock.h"
#include "tags/RuleTagReport.h"
#include "tags/RuleTags.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/palette/RulesPalette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// These tests drive the tag report dialog as a user would and compare its rows, buttons and
// effects with the document underneath. The fixture installs a fake module, replaces the first
// rule set with the two rules "Boxed" and "Plain", and makes a document of two pages. Each test
// writes its tags before Open, then works on the running dialog through widget lookups, presses
// and row choices. The dialog is opened without waiting, so the test keeps control while it is up,
// and TearDown cancels it if a test left it open.
constexpr PMIID kValorinModuleIID{0x1B9B08};

// Builds a tag in memory with its texts as Pascal strings: "Boxed" becomes the length byte 5
// followed by five characters. The name is copied without a bounds check, so it must fit ruleName
// with its length byte. Fields not set here, status among them, stay 0.
objectRuleSlugRec Tag(const std::string& rule) {
    objectRuleSlugRec tag;
    std::memset(&tag, 0, sizeof tag);
    tag.version = 2;
    tag.ruleName[0] = static_cast<uint8>(rule.size());
    std::memcpy(tag.ruleName + 1, rule.data(), rule.size());
    tag.keyText[0] = 1;
    tag.keyText[1] = '1';
    return tag;
}

class RulesReport : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        // Only selector 528 is answered; every other call gets status -1 and leaves the result
        // record untouched. The name goes out as 8 bytes, the length byte 7 and seven letters,
        // with no terminating zero. The caller may pass no nameBuffer, hence the test before the
        // second copy.
        fValorin = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID, [](ModuleCallBlock* block) {
            auto* result = static_cast<ModuleResultRecord*>(block->args);
            block->status = block->selector == 528 ? 0 : -1;
            if (block->selector != 528)
                return;
            result->result = 0;
            std::memcpy(result->text, "\7Default", 8);
            if (result->nameBuffer)
                std::memcpy(result->nameBuffer, "\7Default", 8);
        });
        // The set's old contents are released before its rules handle is overwritten with a
        // cleared one holding exactly the two entries filled below. No entry is called "Gone",
        // which is how a test gets a tag whose rule is not defined.
        RuleSet& set = gRuleSetStore->sets[0];
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(2 * sizeof(RuleEntry));
        const ConditionSpec plain{0, {CriterionSpec{1, 1, {}, 0, 0, 0, "Default Condition"}}, {{1, ""}}};
        FillRule(RuleEntriesOf(set)[0], "Boxed", 1, kBoxRuleType, {plain});
        FillRule(RuleEntriesOf(set)[1], "Plain", 1, kPageRuleType, {plain});

        host::NewDocumentSettings settings;
        settings.pages = 2;
        fDocument = host::NewDocument(settings);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        // An assertion may end a test with the dialog still up, so it is cancelled here. The fake
        // module is removed only after the dialog and the palette, so a call made while they close
        // still finds it.
        if (fDialog && fDialog->IsOpen())
            fDialog->RunCancelPath();
        fDialog.reset();
        ShowRulesPalette(0);
        fValorin.reset();
        InProgramGavelin::TearDown();
    }

    // Adds an 80 by 80 frame whose top is at 36 on the spread, counted from 0. In this document
    // spread 0 carries page 1 and spread 1 page 2, as the expected rows show.
    UIDRef Frame(int32 spreadIndex, PMReal left) {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        const UIDRef spread(fDataBase, spreads->GetNthSpreadUID(spreadIndex));
        return UIDRef(fDataBase,
                      host::AddPageItem(spread, kSplineItemBoss, PMRect{left, 36, left + 80, 116}));
    }
    // A failed ASSERT inside a helper returns from the helper only; the test is marked failed but
    // goes on.
    void TagFrame(const UIDRef& frame, const std::string& rule) {
        const objectRuleSlugRec tag = Tag(rule);
        ASSERT_EQ(WriteFrameRuleTag(frame, &tag), 0);
    }
    // The page number counts from 1, unlike the spread index of Frame and the index given to
    // GetNthPageUID: page 2 here is index 1 there.
    void TagPage(int32 pageNumber, const std::string& rule) {
        const objectRuleSlugRec tag = Tag(rule);
        ASSERT_EQ(WritePageRuleTag(fDocument, pageNumber, &tag), 0);
    }
    void Open() {
        fDialog = InterfacePtr<IDialog>(OpenDialogWithoutWaiting(kGavelinPluginID, kRulesReportDialogRsrcID));
        ASSERT_TRUE(fDialog);
    }
    IControlView* Widget(WidgetID id) {
        InterfacePtr<IPanelControlData> panel(fDialog.get(), UseDefaultIID());
        return panel->FindWidget(id);
    }
    void Press(WidgetID id) {
        std::string problem;
        ASSERT_TRUE(host::UserPress(Widget(id), &problem)) << problem;
    }
    // Rows count from 0 in the order Rows returns them, so Choose(1) picks the second.
    void Choose(int32 row) {
        std::string problem;
        ASSERT_TRUE(host::UserSelect(Widget(kRulesReportListWidgetID), row, &problem)) << problem;
    }
    // Each row's cells as shown, joined by "|".
    std::vector<std::string> Rows() {
        InterfacePtr<IPanelControlData> rows(Widget(kRulesReportListWidgetID), UseDefaultIID());
        std::vector<std::string> shown;
        for (int32 n = 0; n < rows->Length(); ++n) {
            // Each list row is itself a panel, and the same four cell IDs occur in every row, so
            // the cells must be looked up within their row and not in the dialog.
            InterfacePtr<IPanelControlData> cells(rows->GetWidget(n), UseDefaultIID());
            std::string row;
            for (WidgetID cell : {kRulesReportRuleCellWidgetID, kRulesReportKindCellWidgetID,
                                  kRulesReportPageCellWidgetID, kRulesReportStatusCellWidgetID})
                row += (row.empty() ? "" : "|") + host::ShownText(cells->FindWidget(cell));
            shown.push_back(row);
        }
        return shown;
    }
    // Returns the state of the go-to button, after recording a failure if the remove button
    // differs. The test continues after such a mismatch.
    bool ButtonsEnabled() {
        const bool goTo = Widget(kRulesReportGoToWidgetID)->IsEnabled();
        EXPECT_EQ(goTo, Widget(kRulesReportRemoveWidgetID)->IsEnabled()) << "the buttons go together";
        return goTo;
    }

    std::unique_ptr<ScopedFakeModule<1>> fValorin;
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<IDialog> fDialog;
};

TEST_F(RulesReport, ADocumentWithoutTagsGivesAnEmptyListAndNoButtons) {
    Open();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(ButtonsEnabled());
    fDialog->RunCancelPath();
    EXPECT_EQ(CountRuleTagReport(), 0);
}

// The tags are written in the opposite order to the spreads, so the expected rows prove that the
// report orders frames by page and not by when they were tagged. "Gone" still reads "Box", so the
// kind cannot come from its rule, which does not exist.
TEST_F(RulesReport, FramesThenPagesWithTheirRulesStatus) {
    TagFrame(Frame(1, 36), "Gone");
    TagFrame(Frame(0, 36), "Boxed");
    TagPage(2, "Plain");
    Open();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"Boxed|Box|1|OK", "Gone|Box|2|Rule not defined", "Plain|Page|2|OK"}));
    EXPECT_TRUE(ButtonsEnabled()) << "the first row is selected";
    Press(kOKButtonWidgetID);
    EXPECT_EQ(CountRuleTagReport(), 0) << "the report goes with the dialog";
}

// The frame sits on the second spread at left 300, away from the origin, so the expected scroll
// position differs from a view that never moved.
TEST_F(RulesReport, GoToScrollsToAFrameOrMakesAPageCurrent) {
    const UIDRef frame = Frame(1, 300);
    TagFrame(frame, "Boxed");
    TagPage(2, "Plain");
    Open();
    InterfacePtr<ILayoutScrolling> scrolling(GetActiveContextView(), UseDefaultIID());
    ASSERT_TRUE(scrolling);
    Press(kRulesReportGoToWidgetID);
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    const PMRect bounds = geometry->GetSpreadBounds();
    EXPECT_EQ(scrolling->GetScrollCount(), 1);
    EXPECT_EQ(scrolling->GetScrollPosition(), (PMPoint{bounds.left, bounds.top}));

    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    // Going to the frame only scrolled: the first page is still current although the frame lies on
    // the second.
    EXPECT_EQ(host::GetCurrentPage(fDocument), pages->GetNthPageUID(0));
    Choose(1);
    Press(kRulesReportGoToWidgetID);
    EXPECT_EQ(host::GetCurrentPage(fDocument), pages->GetNthPageUID(1));
}

TEST_F(RulesReport, RemovingTheLastTagEmptiesTheListAndThePaletteShowsNoTag) {
    TagPage(1, "Plain");
    // The palette is opened before the dialog, so the removal has to reach a palette already on
    // screen. The remove pointer stays in use to the end of the test, while the palette is still
    // up.
    ShowRulesPalette(1);
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPanelControlData> palette(panels->GetPanelFromWidgetID(kRulesPalettePanelWidgetID),
                                            UseDefaultIID());
    IControlView* remove = palette->FindWidget(kRulesPaletteRemoveWidgetID);
    ASSERT_TRUE(remove->IsEnabled()) << "the palette shows the page's tag";

    Open();
    ASSERT_EQ(Rows().size(), 1u);
    Press(kRulesReportRemoveWidgetID);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(ButtonsEnabled());
    EXPECT_EQ(CountRuleTagReport(), 0);
    objectRuleSlugRec tag{};
    // -1 marks a record that nothing has filled in. The tag was written with status 0, so reading
    // it back would replace the -1.
    tag.status = -1;
    ReadPageRuleTag(fDocument, 1, &tag, nullptr);
    EXPECT_EQ(tag.status, -1) << "the tag is gone from the document";
    fDialog->RunCancelPath();

    // The palette is checked only after idle tasks have had time to run.
    host::IdleScheduler::RunFor(500);
    EXPECT_FALSE(remove->IsEnabled());
    EXPECT_FALSE(palette->FindWidget(kRulesPaletteIndicatorWidgetID)->IsVisible());
}
} // namespace
