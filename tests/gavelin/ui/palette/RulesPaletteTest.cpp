// The rules palette over a fake main plug-in: what it works on (nothing, the page, the selected frames),
// the tag it shows and writes, its buttons, its refresh requests, its size and the module selectors
// that show and hide it.
#include "ui/palette/RulesPalette.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "HostDocuments.h"
#include "HostStyles.h"
#include "ICommandProcessor.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "IStringListControlData.h"
#include "IdleScheduler.h"
#include "InProgramGavelin.h"
#include "PlatformControls.h"
#include "PlatformServices.h"
#include "RefuseFirstCommand.h"
#include "RuleBuilding.h"
#include "UIScript.h"
#include "UserActions.h"
#include "UtilsBoss.h"
#include "WidgetViews.h"
#include "engine/GavelinLifecycle.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "engine/RulesPrefs.h"
#include "modules/ModuleCallBlock.h"
#include "tags/RuleTags.h"
#include "ui/common/RulesDialogIDs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Drives the rules palette with simulated user actions and checks what its widgets show, which
// tags reach the document and how the shared flags and preferences change. Two fake modules answer
// the palette's calls from fields of the fixture, so a test steers the palette by setting a field
// such as fSearchKey before the action that asks for it. Show has to run before the widget
// helpers, which search in fPanel, and NewDocument before the helpers that use fDocument or
// fDataBase. Tags are read back from the document itself, so a check does not rely on the
// palette's own display.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr PMIID kTessaroModuleIID{0x1B9B07};
constexpr int16 kIs = 1, kNoAction = 1;

std::string Text(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Writes a length byte and then the characters, without a terminator. The text may have at most
// 255 characters, or the length byte wraps, and the buffer needs one byte more than the text.
void CopyTo(uint8* pascal, const std::string& text) {
    pascal[0] = static_cast<uint8>(text.size());
    std::memcpy(pascal + 1, text.data(), text.size());
}

// Builds a version 2 tag from zeroed memory, so fields not named here are 0. An empty criteria
// argument becomes a length byte of 0, which reads back as an empty string.
objectRuleSlugRec Tag(const std::string& rule, const std::string& key = "1",
                      const std::string& criteria = "") {
    objectRuleSlugRec tag;
    std::memset(&tag, 0, sizeof tag);
    tag.version = 2;
    CopyTo(tag.ruleName, rule);
    CopyTo(tag.keyText, key);
    CopyTo(tag.criteriaName, criteria);
    return tag;
}

class RulesPalette : public InProgramGavelin {
protected:
    // The order matters: starting the plug-in has to produce gRuleSetStore before FillStore writes
    // to it. The beep count is cleared last, so beeps during the setup do not count in a test.
    void SetUp() override {
        StartWithGavelin();
        ASSERT_NE(gRuleSetStore, nullptr);
        fValorin = std::make_unique<ScopedFakeModule<1>>(
            kValorinModuleIID, [this](ModuleCallBlock* block) { AnswerValorin(block); });
        fTessaro = std::make_unique<ScopedFakeModule<2>>(
            kTessaroModuleIID, [this](ModuleCallBlock* block) { AnswerTessaro(block); });
        FillStore();
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        fSelection = utils->GetActiveSelection();
        host::ResetBeepCount();
    }
    // The palette is hidden while both fakes can still answer it. The fakes then go before the
    // base class shuts down, because their callbacks hold a pointer to this fixture. Hiding again
    // is harmless for tests that have already hidden the palette.
    void TearDown() override {
        ShowRulesPalette(0);
        fValorin.reset();
        fTessaro.reset();
        InProgramGavelin::TearDown();
    }

    // The current set ("Default"): a link rule, two box rules and a page rule.
    static void FillStore() {
        // The old rules are freed before the handle is replaced, since the set would otherwise
        // lose its only reference to them. The new handle is cleared and holds exactly four
        // entries, so the indexes below must stay within 0 to 3.
        RuleSet& set = gRuleSetStore->sets[0];
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(4 * sizeof(RuleEntry));
        // One condition with a single criterion and a single action is shared by the four rules,
        // because the tests tell rules apart by name and type and not by their conditions.
        const ConditionSpec plain{
            0, {CriterionSpec{1, kIs, {}, 0, 0, 0, "Default Condition"}}, {{kNoAction, ""}}};
        FillRule(RuleEntriesOf(set)[0], "Link", 1, kLinkRuleType, {plain});
        FillRule(RuleEntriesOf(set)[1], "Boxed", 1, kBoxRuleType, {plain});
        FillRule(RuleEntriesOf(set)[2], "Plain", 1, kPageRuleType, {plain});
        FillRule(RuleEntriesOf(set)[3], "Other", 1, kBoxRuleType, {plain});
        gCurrentRuleSetIndex = 0;
        gCurrentRuleIndex = 0;
    }

    // Answers one call from the fixture's fields. block->status tells whether the selector is
    // known, and an unknown one gets -1; result->result carries the outcome of a known call, with
    // 0 for success. Selector 1256 returns its answer through the data slots alone and leaves the
    // result record untouched.
    void AnswerValorin(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = 0;
        fCalls.push_back(block->selector);
        switch (block->selector) {
        // The current definition and the document's definition come from separate fields, so a
        // test can make them disagree. The second name is written only if the caller supplied a
        // buffer.
        case 528:
            result->result = 0;
            CopyTo(result->text, fCurrent);
            if (result->nameBuffer)
                CopyTo(result->nameBuffer, fDocumentDefinition);
            return;
        case 1256:
            // The data block or a single slot may be absent, and each value is written only where
            // there is a place for it. The widths differ: slot 1 takes an int16 and slot 2 a
            // single byte.
            if (auto* mode = static_cast<int16*>(data ? GetModuleSlot(data->slots, 1) : nullptr))
                *mode = fMode;
            if (auto* option = static_cast<uint8*>(data ? GetModuleSlot(data->slots, 2) : nullptr))
                *option = fSearchKey;
            return;
        case 546:
            result->result = fLoadAnswer;
            return;
        case 1292:
            result->result = 0;
            CopyTo(result->text, fDataSource);
            return;
        case 549:
        case 623:
            result->result = 0;
            return;
        default:
            block->status = -1;
        }
    }
    // Serves the search criteria names one at a time for selector 622. Slot 2 holds an index
    // counted from 0 and slot 6 the Pascal string to fill. With the two default names, indexes 0
    // and 1 return result 0 with a name, and index 2 returns result 1 with the buffer left alone,
    // marking the end of the list.
    void AnswerTessaro(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = 0;
        if (block->selector != 622 || !data) {
            block->status = -1;
            return;
        }
        const int32 index = *static_cast<int32*>(GetModuleSlot(data->slots, 2));
        result->result = index < static_cast<int32>(fCriteria.size()) ? 0 : 1;
        if (result->result == 0)
            CopyTo(static_cast<uint8*>(GetModuleSlot(data->slots, 6)), fCriteria[index]);
    }

    void NewDocument(int32 pages = 2) {
        host::NewDocumentSettings settings;
        settings.pages = pages;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    // Adds an 80 by 80 frame to the first spread of the current document. The tests pass 36 and
    // 136, which gives frames from 36 to 116 and from 136 to 216 that do not overlap.
    UIDRef Frame(PMReal left) {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        const UIDRef spread(fDataBase, spreads->GetNthSpreadUID(0));
        return UIDRef(fDataBase,
                      host::AddPageItem(spread, kSplineItemBoss, PMRect{left, 36, left + 80, 116}));
    }
    // The list is bound to fDataBase and keeps only the frames' UIDs, so the frames must belong to
    // the document made last.
    void Select(std::initializer_list<UIDRef> frames) {
        UIDList items(fDataBase);
        for (const UIDRef& frame : frames)
            items.Append(frame.GetUID());
        ASSERT_TRUE(fSelection->SelectPageItems(items));
    }
    UIDRef Page(int32 index) {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, pages->GetNthPageUID(index));
    }

    // Looks the panel up again on each call, so that a test which hides and shows the palette
    // works with the panel of the latest showing.
    void Show() {
        ShowRulesPalette(1);
        ASSERT_EQ(IsRulesPaletteVisible(), 1);
        InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
        fPanel = panels->GetPanelFromWidgetID(kRulesPalettePanelWidgetID);
        ASSERT_NE(fPanel, nullptr);
    }
    IControlView* Widget(WidgetID id) {
        InterfacePtr<IPanelControlData> panel(fPanel, UseDefaultIID());
        return panel->FindWidget(id);
    }
    void Press(WidgetID id) {
        std::string problem;
        ASSERT_TRUE(host::UserPress(Widget(id), &problem)) << problem;
    }
    void Choose(WidgetID id, const std::string& shown) {
        std::string problem;
        ASSERT_TRUE(host::UserSelectText(Widget(id), shown, &problem)) << problem;
    }
    void Type(WidgetID id, const std::string& text) {
        std::string problem;
        ASSERT_TRUE(host::UserTypeText(Widget(id), text, &problem)) << problem;
    }
    std::string Shown(WidgetID id) { return host::ShownText(Widget(id)); }
    bool Enabled(WidgetID id) { return Widget(id)->IsEnabled(); }
    bool Visible(WidgetID id) { return Widget(id)->IsVisible(); }
    // The pop-up's entries as shown.
    std::vector<std::string> Entries(WidgetID id) {
        InterfacePtr<IStringListControlData> list(Widget(id), UseDefaultIID());
        std::vector<std::string> entries;
        for (int32 n = 0; n < list->Length(); ++n) {
            // A list entry may be a string key, so it is translated to the text the user sees
            // before it is compared.
            PMString entry = list->GetString(n);
            entry.Translate();
            entries.push_back(entry.GetUTF8String());
        }
        return entries;
    }
    int32 Chosen(WidgetID id) {
        InterfacePtr<IDropDownListController> list(Widget(id), UseDefaultIID());
        return list->GetSelected();
    }
    // With no entry chosen the index is negative, and at() then throws instead of reading outside
    // the list, which fails the test.
    std::string ChosenText(WidgetID id) { return Entries(id).at(Chosen(id)); }
    // The status is preset to -1 and stays so if the frame has no tag, while a stored tag reads
    // back with 0. Tests therefore use the status alone to ask whether a tag exists.
    objectRuleSlugRec FrameTag(const UIDRef& frame) {
        objectRuleSlugRec tag{};
        tag.status = -1;
        ReadFrameRuleTag(frame, &tag, nullptr); // -1004 and status -1 when there is none
        return tag;
    }
    void TagFrame(const UIDRef& frame, const objectRuleSlugRec& tag) {
        ASSERT_EQ(WriteFrameRuleTag(frame, &tag), 0);
    }
    void TagPage(int32 pageNumber, const objectRuleSlugRec& tag) {
        ASSERT_EQ(WritePageRuleTag(fDocument, pageNumber, &tag), 0);
    }
    // Takes a page number counted from 1, unlike Page, which counts from 0. As in FrameTag, a
    // status of -1 means the page has no tag.
    objectRuleSlugRec PageTag(int32 pageNumber) {
        objectRuleSlugRec tag{};
        tag.status = -1;
        ReadPageRuleTag(fDocument, pageNumber, &tag, nullptr);
        return tag;
    }
    PMReal Height() { return fPanel->GetFrame().Height(); }

    std::string fCurrent = "Default";
    std::string fDocumentDefinition = "Default";
    // The blanks and the tab are deliberate: the status line's tip is expected to show the name
    // trimmed.
    std::string fDataSource = "  people.csv \t";
    std::vector<std::string> fCriteria = {"By Zip", "By Name"};
    int16 fMode = 0;
    uint8 fSearchKey = 0;
    // The result returned for selector 546; a value other than 0 plays a failed load of the
    // document's definition.
    int32 fLoadAnswer = 0;
    std::vector<int32> fCalls;
    // Held by pointer so that TearDown, or a test that wants the modules absent, can remove the
    // fakes before the fixture itself is destroyed.
    std::unique_ptr<ScopedFakeModule<1>> fValorin;
    std::unique_ptr<ScopedFakeModule<2>> fTessaro;
    ISelectionManager* fSelection = nullptr;
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    IControlView* fPanel = nullptr;
};

TEST_F(RulesPalette, ItWorksOnNothingThePageOrTheSelectedFrames) {
    Show();
    // No document: nothing to work on, so no report and no box tag.
    EXPECT_EQ(Entries(kRulesPaletteRulePopupWidgetID),
              (std::vector<std::string>{"None", "Boxed", "Plain", "Other"}))
        << "box and page rules only";
    Choose(kRulesPaletteRulePopupWidgetID, "Boxed");
    EXPECT_FALSE(Enabled(kRulesPaletteReportWidgetID));
    EXPECT_FALSE(Enabled(kRulesPaletteTagWidgetID));

    // A document: its current page, followed as the view goes to another.
    NewDocument();
    EXPECT_TRUE(Enabled(kRulesPaletteReportWidgetID));
    const UIDRef frame = Frame(36);
    TagPage(1, Tag("Plain", "7"));
    TagFrame(frame, Tag("Boxed", "12"));
    // Both tags were written directly to the document, past the palette. Going to the second page
    // and back gives it two page changes to react to, and ends on page 1, the one that carries the
    // "Plain" tag.
    ASSERT_TRUE(host::SetCurrentPage(fDocument, Page(1).GetUID()));
    ASSERT_TRUE(host::SetCurrentPage(fDocument, Page(0).GetUID()));
    EXPECT_EQ(Shown(kRulesPaletteRemoveWidgetID), "Remove Page Rule");
    EXPECT_EQ(ChosenText(kRulesPaletteRulePopupWidgetID), "Plain");
    // The page tag holds "7", but fSearchKey is 0 here, so the field keeps its default "1".
    EXPECT_EQ(Shown(kRulesPaletteKeyFieldWidgetID), "1") << "a page rule's text shows only with search keys";
    EXPECT_TRUE(Visible(kRulesPaletteIndicatorWidgetID));

    // The frame selected: its tag.
    Select({frame});
    EXPECT_EQ(Shown(kRulesPaletteRemoveWidgetID), "Remove Frame Rule");
    EXPECT_EQ(ChosenText(kRulesPaletteRulePopupWidgetID), "Boxed");
    EXPECT_EQ(Shown(kRulesPaletteKeyFieldWidgetID), "12");
    EXPECT_TRUE(Enabled(kRulesPaletteTagWidgetID));

    // Going to page 2, which carries no tag, once nothing is selected.
    fSelection->DeselectAll();
    ASSERT_TRUE(host::SetCurrentPage(fDocument, Page(1).GetUID()));
    EXPECT_EQ(Shown(kRulesPaletteRemoveWidgetID), "Remove");
    EXPECT_FALSE(Enabled(kRulesPaletteRemoveWidgetID));
    EXPECT_FALSE(Visible(kRulesPaletteIndicatorWidgetID));
}

TEST_F(RulesPalette, ARuleMissingFromTheSetShowsInBracketsUntilTheNextTagReplacesIt) {
    NewDocument();
    const UIDRef first = Frame(36), second = Frame(136);
    TagFrame(first, Tag("Gone"));
    TagFrame(second, Tag("Lost"));
    Show();
    Select({first});
    EXPECT_EQ(ChosenText(kRulesPaletteRulePopupWidgetID), "<Gone>");
    // The full list is compared on purpose: it shows that "<Lost>" took the place of "<Gone>" and
    // that bracketed names do not pile up as the selection moves.
    Select({second});
    EXPECT_EQ(Entries(kRulesPaletteRulePopupWidgetID),
              (std::vector<std::string>{"None", "Boxed", "Plain", "Other", "<Lost>"}));
    EXPECT_EQ(ChosenText(kRulesPaletteRulePopupWidgetID), "<Lost>");
    EXPECT_FALSE(Enabled(kRulesPaletteTagWidgetID)) << "a missing rule tags nothing";
}

TEST_F(RulesPalette, APageRuleDeselectsTheLayoutAndTitlesTheTagButtonWithThePage) {
    NewDocument();
    const UIDRef frame = Frame(36);
    Show();
    Select({frame});
    Choose(kRulesPaletteRulePopupWidgetID, "Boxed");
    EXPECT_EQ(Shown(kRulesPaletteTagWidgetID), "Tag Frames");
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kItemsSelected);
    // Choosing a page rule clears the selection, and that change itself makes the palette look at
    // the page, which has no tag yet. The check on the chosen text below guards against this
    // refresh putting the pop-up back to "None".
    Choose(kRulesPaletteRulePopupWidgetID, "Plain");
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kNothingSelected);
    EXPECT_EQ(ChosenText(kRulesPaletteRulePopupWidgetID), "Plain") << "the user's choice stays";
    EXPECT_EQ(Shown(kRulesPaletteTagWidgetID), "Tag Page (1)");
    EXPECT_TRUE(Enabled(kRulesPaletteTagWidgetID));
    Press(kRulesPaletteTagWidgetID);
    EXPECT_EQ(Text(PageTag(1).ruleName), "Plain");
    EXPECT_EQ(Text(PageTag(1).keyText), "1");

    // The rule list chooses as the pop-up does.
    Select({frame});
    std::string problem;
    // Rows count from 0 and follow the order of the pop-up, "None", "Boxed", "Plain", "Other", so
    // row 2 is "Plain". The frame is selected again first, to show that this path clears the
    // selection too.
    ASSERT_TRUE(host::UserSelect(Widget(kRulesPaletteRuleListWidgetID), 2, &problem)) << problem;
    EXPECT_EQ(ChosenText(kRulesPaletteRulePopupWidgetID), "Plain");
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kNothingSelected);
}

TEST_F(RulesPalette, TaggingFramesStoresTheKeyAndTheBareSearchCriteria) {
    fSearchKey = 1;
    NewDocument();
    const UIDRef frame = Frame(36), other = Frame(136);
    TagFrame(other, Tag("Other", "K9", "Retired"));
    Show();
    // The search criteria a definition no longer has shows bracketed; tagging with it keeps the bare name.
    Select({other});
    EXPECT_EQ(ChosenText(kRulesPaletteCriteriaPopupWidgetID), "<Retired>");
    Press(kRulesPaletteTagWidgetID);
    EXPECT_EQ(Text(FrameTag(other).criteriaName), "Retired");
    Press(kRulesPaletteTagWidgetID);
    EXPECT_EQ(Text(FrameTag(other).criteriaName), "Retired") << "the brackets never add up";

    struct Case {
        std::string criteria, typed, storedKey, storedCriteria;
    };
    // The "None" entry is stored as an empty criteria name, not as the word. The last case types
    // 70 characters and expects the first 64, the length at which a stored key is cut. The cases
    // share one frame, so each of them also has to replace the tag left by the one before.
    const Case cases[] = {
        {"By Zip", "LS1", "LS1", "By Zip"},
        {"None", "42", "42", ""},
        {"By Name", std::string(70, 'k'), std::string(64, 'k'), "By Name"},
    };
    Select({frame});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        Choose(kRulesPaletteRulePopupWidgetID, "Boxed");
        Choose(kRulesPaletteCriteriaPopupWidgetID, c.criteria);
        Type(kRulesPaletteKeyFieldWidgetID, c.typed);
        Press(kRulesPaletteTagWidgetID);
        const objectRuleSlugRec tag = FrameTag(frame);
        EXPECT_EQ(tag.version, 2);
        EXPECT_EQ(Text(tag.ruleName), "Boxed");
        EXPECT_EQ(Text(tag.keyText), c.storedKey);
        EXPECT_EQ(Text(tag.criteriaName), c.storedCriteria);
    }
}

// The key field opens with "1". Emptied, it is refused with search keys, saying why, and is "1"
// without.
TEST_F(RulesPalette, AnEmptyKeyIsRefusedWithSearchKeysAndIsOneWithout) {
    // Without a document or a tag, the palette is shown once just to read the key field's opening
    // text. It is hidden again before the loop, so that each round shows it anew with its own
    // option.
    fSearchKey = 1;
    Show();
    EXPECT_EQ(Shown(kRulesPaletteKeyFieldWidgetID), "1");
    ShowRulesPalette(0);
    for (const uint8 searchKey : {1, 0}) {
        SCOPED_TRACE(searchKey);
        fSearchKey = searchKey;
        NewDocument();
        const UIDRef frame = Frame(36);
        Show();
        Select({frame});
        Choose(kRulesPaletteRulePopupWidgetID, "Boxed");
        Type(kRulesPaletteKeyFieldWidgetID, "");
        // Cleared after choosing and typing, so the count below covers the press alone: one beep
        // when the key is refused, none when it is accepted.
        host::ResetBeepCount();
        if (searchKey)
            host::UIScript::ExpectAlert("the Search Key field is empty");
        Press(kRulesPaletteTagWidgetID);
        // Zero means the expected alert really appeared. In the round without search keys nothing
        // was expected, so the count is zero from the start.
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_EQ(host::BeepCount(), searchKey);
        // A refusal must leave the frame untagged, so the status stays -1. Without search keys the
        // tag is written and the status is 0.
        EXPECT_EQ(FrameTag(frame).status, searchKey ? -1 : 0);
        if (!searchKey) {
            EXPECT_EQ(Text(FrameTag(frame).keyText), "1");
            EXPECT_EQ(Shown(kRulesPaletteKeyFieldWidgetID), "1");
        }
        // The search-key widgets and the field's width follow the option.
        EXPECT_EQ(Visible(kRulesPalettePasteWidgetID), searchKey == 1);
        EXPECT_EQ(Visible(kRulesPaletteCriteriaPopupWidgetID), searchKey == 1);
        EXPECT_EQ(Widget(kRulesPaletteKeyFieldWidgetID)->GetFrame().right, searchKey ? 334 : 354);
        ShowRulesPalette(0);
        ASSERT_EQ(host::CloseDocument(fDocument), kSuccess);
    }
}

TEST_F(RulesPalette, RemovingTakesTheTagOffTheFramesOrThePage) {
    NewDocument();
    const UIDRef frame = Frame(36);
    TagFrame(frame, Tag("Boxed"));
    TagPage(1, Tag("Plain"));
    Show();
    Select({frame});
    Press(kRulesPaletteRemoveWidgetID);
    EXPECT_EQ(FrameTag(frame).status, -1);
    EXPECT_FALSE(Enabled(kRulesPaletteRemoveWidgetID));
    // The frame's tag is gone but the page's is not: with nothing selected the palette falls back
    // to the current page and offers its rule for removal. This shows that the first press touched
    // the frame alone.
    fSelection->DeselectAll();
    EXPECT_EQ(Shown(kRulesPaletteRemoveWidgetID), "Remove Page Rule");
    Press(kRulesPaletteRemoveWidgetID);
    EXPECT_EQ(PageTag(1).status, -1);
    EXPECT_FALSE(Enabled(kRulesPaletteRemoveWidgetID));
}

TEST_F(RulesPalette, APageTagThatCannotBeStoredIsReported) {
    NewDocument();
    Show();
    Choose(kRulesPaletteRulePopupWidgetID, "Plain");
    struct RefusePageTag : RefuseFirst {
        RefusePageTag() : RefuseFirst("") {}
        // Holds back the first command named "Set Page Rule Tag" and lets others pass. The comma
        // expression sets fRefused before yielding kCommandHeldBack, so the second attempt goes
        // through. The name is translated first, because it is compared with the displayed text.
        int32 InterceptExecuteCommand(ICommand* command) override {
            PMString name = command->GetName();
            name.Translate();
            return !fRefused && name.GetUTF8String() == "Set Page Rule Tag"
                       ? (fRefused = true, kCommandHeldBack)
                       : kCommandNotIntercepted;
        }
    } refuse;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->InstallInterceptor(&refuse);
    host::UIScript::ExpectAlert("The rule tag could not be stored.");
    Press(kRulesPaletteTagWidgetID);
    // The interceptor is a local object that the processor knows by address, so it is removed
    // before the test ends. It is also removed before the second press, which then runs without
    // interference.
    processor->RemoveInterceptor(&refuse);
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_NE(gRulesPaletteStatus, 0);
    EXPECT_EQ(PageTag(1).status, -1);
    Press(kRulesPaletteTagWidgetID);
    EXPECT_EQ(Text(PageTag(1).ruleName), "Plain") << "the next press starts afresh";
}

TEST_F(RulesPalette, AnotherDocumentDefinitionShowsInTheStatusLineAndRefusesTheBuilder) {
    NewDocument();
    Show();
    EXPECT_EQ(Shown(kRulesPaletteStatusWidgetID), "Default");
    // The name changes while the palette is already open. Pressing the builder button asks for it
    // again, so the status line and the status 105 reflect the new answer without another Show.
    fDocumentDefinition = "Letters";
    Press(kRulesPaletteBuilderWidgetID);
    EXPECT_EQ(Shown(kRulesPaletteStatusWidgetID), "Letters (the document's record definition, not loaded)");
    EXPECT_EQ(gRulesPaletteStatus, 105);
    // Goes through the recorded user interface events to make sure that the refused press did not
    // open the builder.
    for (const std::string& event : host::UIScript::Events())
        EXPECT_EQ(event.find("dialog"), std::string::npos) << event;

    // The builder opens on the chosen rule once the definitions agree.
    fDocumentDefinition = "Default";
    Choose(kRulesPaletteRulePopupWidgetID, "Other");
    host::UIScript::ExpectDialog(kGavelinPluginID, kRulesBuilderDialogRsrcID,
                                 {Act(host::DialogAction::kPress, kCancelButton_WidgetID)});
    Press(kRulesPaletteBuilderWidgetID);
    // The index counts in the rule set, where "Link" is 0 and "Other" is 3. The pop-up leaves out
    // the link rule but starts with "None", so the two positions happen to agree here.
    EXPECT_EQ(gCurrentRuleIndex, 3);
    EXPECT_EQ(gRulesPaletteStatus, 0);

    // A failed load of the document's definition stops there.
    fLoadAnswer = 1;
    Press(kRulesPaletteBuilderWidgetID);
    fLoadAnswer = 0;
}

TEST_F(RulesPalette, EveryHandlerStartsTheTagStatusAfresh) {
    NewDocument();
    const UIDRef frame = Frame(36);
    TagFrame(frame, Tag("Boxed", "5"));
    Show();
    // Plants the code of an earlier failure by hand. The selection change that follows must clear
    // it to 0 while it reads the frame's tag.
    gRulesPaletteStatus = 105;
    Select({frame});
    EXPECT_EQ(Shown(kRulesPaletteKeyFieldWidgetID), "5");
    EXPECT_EQ(gRulesPaletteStatus, 0);
}

TEST_F(RulesPalette, TheModuleSelectorsShowHideAndAskAboutThePalette) {
    // Sends one selector through the module dispatcher and returns the first byte of the answer.
    // Selector 2028 shows the palette, 2029 hides it and 2030 reports 1 while it is visible. The
    // buffer is zeroed for each call, so an answer cannot be left over from the previous one.
    auto call = [](int32 selector) {
        uint8 answer[368] = {0};
        ModuleDataBlock data{};
        ModuleCallBlock block{-1018, selector, answer, &data};
        DispatchModuleCall(&block);
        EXPECT_EQ(block.status, 0);
        return answer[0];
    };
    EXPECT_EQ(call(2030), 0);
    call(2028);
    EXPECT_EQ(IsRulesPaletteVisible(), 1);
    EXPECT_EQ(call(2030), 1);
    call(2029);
    EXPECT_EQ(IsRulesPaletteVisible(), 0);
    EXPECT_EQ(call(2030), 0);
}

TEST_F(RulesPalette, TheStatusLineTipIsTheDataSourceOrNone) {
    Show();
    std::string tip, problem;
    ASSERT_TRUE(host::UserShowTip(Widget(kRulesPaletteStatusWidgetID), &tip, &problem)) << problem;
    EXPECT_EQ(tip, "people.csv");
    // The palette stays open while the data source changes, so the second tip proves that the text
    // is fetched when the tip is shown. A source of blanks alone trims to nothing and gives
    // "None".
    fDataSource = " ";
    ASSERT_TRUE(host::UserShowTip(Widget(kRulesPaletteStatusWidgetID), &tip, &problem)) << problem;
    EXPECT_EQ(tip, "None");
}

TEST_F(RulesPalette, ExpandingTwiceRestoresTheHeightWhichSurvivesHiding) {
    Show();
    std::string problem;
    PMPoint size;
    ASSERT_TRUE(host::UserResizePanel(fPanel, 500, 420, &size, &problem)) << problem;
    EXPECT_EQ(size.x, 362) << "the width is fixed";
    EXPECT_EQ(size.y, 420);
    // The first press collapses the palette to 143 and hides the rule list; the second brings back
    // the 420 set by the user. The button's resource ID changes with the state, 20727 when
    // collapsed and 20728 when expanded.
    Press(kRulesPaletteExpandWidgetID);
    EXPECT_EQ(Height(), 143);
    EXPECT_FALSE(Visible(kRulesPaletteRuleListWidgetID));
    EXPECT_EQ(Widget(kRulesPaletteExpandWidgetID)->GetRsrcID(), 20727);
    Press(kRulesPaletteExpandWidgetID);
    EXPECT_EQ(Height(), 420);
    // The list grows with the panel and ends 20 units above its bottom: 420 - 20 = 400.
    EXPECT_EQ(Widget(kRulesPaletteRuleListWidgetID)->GetFrame().bottom, 400);
    EXPECT_EQ(Widget(kRulesPaletteExpandWidgetID)->GetRsrcID(), 20728);
    // Heights outside the range are held to it: 2000 becomes 1040 and 200 becomes 313.
    ASSERT_TRUE(host::UserResizePanel(fPanel, 362, 2000, &size, &problem)) << problem;
    EXPECT_EQ(size.y, 1040);
    ASSERT_TRUE(host::UserResizePanel(fPanel, 362, 200, &size, &problem)) << problem;
    EXPECT_EQ(size.y, 313);
    ASSERT_TRUE(host::UserResizePanel(fPanel, 362, 480, &size, &problem)) << problem;
    ShowRulesPalette(0);
    // Hiding stores the height in the upper 16 bits, so 480 becomes 31457280. The value in memory
    // is then cleared, so the 480 seen after the next Show cannot come from what was left there.
    EXPECT_EQ(gRulesPrefs.paletteLayout, 480 * 65536);
    gRulesPrefs.paletteLayout = 0;
    Show();
    EXPECT_EQ(Height(), 480);
}

TEST_F(RulesPalette, TheWidthAndTheKeyFieldFollowTheInterfaceLanguage) {
    struct Case {
        int16 english;
        uint8 searchKey;
        double width, fieldLeft, fieldRight;
    };
    // The width depends on the language alone, 362 or 461, whatever width is asked for. The
    // search-key option moves only the field's right edge, by 20 units in the English layout and
    // 21 in the other.
    const Case cases[] = {
        {1, 0, 362, 75, 354}, {1, 1, 362, 75, 334}, {0, 0, 461, 85, 451}, {0, 1, 461, 85, 430}};
    const int16 english = gEnglishInterface;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.english) + " " + std::to_string(c.searchKey));
        gEnglishInterface = c.english;
        fSearchKey = c.searchKey;
        Show();
        std::string problem;
        PMPoint size;
        ASSERT_TRUE(host::UserResizePanel(fPanel, 400, 400, &size, &problem)) << problem;
        EXPECT_EQ(size.x, c.width);
        const PMRect field = Widget(kRulesPaletteKeyFieldWidgetID)->GetFrame();
        EXPECT_EQ(field.left, c.fieldLeft);
        EXPECT_EQ(field.right, c.fieldRight);
        ShowRulesPalette(0);
    }
    // The language is a global that outlives this test, so the value saved above is put back for
    // the tests that follow.
    gEnglishInterface = english;
}

TEST_F(RulesPalette, TheStoredSizeIsHeldToItsLimits) {
    struct Case {
        uint8 expanded;
        int32 stored;
        double height;
    };
    // The stored number is the height times 65536. A height of 100 rises to 313, 5000 drops to
    // 1040 and -1 also gives 313, while 700 is kept. An option of 7 counts as expanded like 1;
    // with 0 the palette opens at 143 whatever height is stored.
    const Case cases[] = {
        {1, 100 * 65536, 313}, {7, 5000 * 65536, 1040}, {1, -65536, 313},
        {1, 700 * 65536, 700}, {0, 700 * 65536, 143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        gRulesPrefs.paletteOption = c.expanded;
        gRulesPrefs.paletteLayout = c.stored;
        // Saved before Show, so that the palette opens with the case's values and not with those
        // kept from the previous round.
        SaveRulesPrefsFile();
        Show();
        EXPECT_EQ(Height(), c.height);
        ShowRulesPalette(0);
    }
}

TEST_F(RulesPalette, PastingKeepsTheClipboardTextWithoutNuls) {
    fSearchKey = 1;
    NewDocument();
    const UIDRef frame = Frame(36);
    Show();
    Select({frame});
    Choose(kRulesPaletteRulePopupWidgetID, "Boxed");
    ASSERT_TRUE(host::Clipboard::Open());
    // The length 3 is passed explicitly, since the string would otherwise end at the embedded NUL.
    // The clipboard then holds 303 bytes. The first 255 are A, NUL, B and 252 z, and dropping the
    // NUL leaves the 254 characters expected in the field.
    host::Clipboard::SetPlatformText(std::string("A\0B", 3) + std::string(300, 'z'));
    host::Clipboard::Close();
    Press(kRulesPalettePasteWidgetID);
    EXPECT_EQ(Shown(kRulesPaletteKeyFieldWidgetID), "AB" + std::string(252, 'z')) << "255 bytes read";
    Press(kRulesPaletteTagWidgetID);
    EXPECT_EQ(Text(FrameTag(frame).keyText), "AB" + std::string(62, 'z')) << "64 stored";

    // Nothing on the clipboard: the field stays.
    host::ClipboardControl::SetUnavailable(true);
    Press(kRulesPalettePasteWidgetID);
    // Made available again before the check, so a failed comparison does not leave the clipboard
    // blocked for later tests.
    host::ClipboardControl::SetUnavailable(false);
    EXPECT_EQ(Shown(kRulesPaletteKeyFieldWidgetID), "AB" + std::string(252, 'z'));
}

TEST_F(RulesPalette, TheIdleTaskRefreshesOnRequestAndTheRequestsClear) {
    NewDocument();
    const UIDRef frame = Frame(36);
    TagFrame(frame, Tag("Boxed"));
    Show();
    Select({frame});
    EXPECT_EQ(RulesChangedFlag, 0) << "showing refreshed in full";
    // A rule added to the set shows after a rebuild.
    RuleSet& set = gRuleSetStore->sets[0];
    // Enlarging the handle is enough to add an entry: the count of 5 is expected right away,
    // before the new rule is filled in. The entries are fetched again after the resize and not
    // kept from before it.
    TLWSetHandleSize(set.rules, 5 * sizeof(RuleEntry));
    ASSERT_EQ(CountRuleEntries(set), 5);
    const ConditionSpec plain{
        0, {CriterionSpec{1, kIs, {}, 0, 0, 0, "Default Condition"}}, {{kNoAction, ""}}};
    FillRule(RuleEntriesOf(set)[4], "Added", 1, kPageRuleType, {plain});
    // This flag alone refreshes the palette without reading the rule names again, so the pop-up
    // keeps its four entries. Only together with RulesReloadedFlag does the next idle run rebuild
    // the list and show "Added".
    RulesChangedFlag = 1;
    host::IdleScheduler::RunFor(500);
    EXPECT_EQ(Entries(kRulesPaletteRulePopupWidgetID).size(), 4u) << "a refresh without rebuild";
    RulesChangedFlag = RulesReloadedFlag = 1;
    host::IdleScheduler::RunFor(500);
    EXPECT_EQ(Entries(kRulesPaletteRulePopupWidgetID).back(), "Added");
    EXPECT_EQ(ChosenText(kRulesPaletteRulePopupWidgetID), "Boxed");
    EXPECT_EQ(RulesChangedFlag + RulesReloadedFlag + TagsChangedFlag, 0);

    // A tag taken off behind the palette's back shows after a tag reload.
    ASSERT_EQ(RemoveFrameRuleTag(frame), 0);
    // The tag was removed without the palette's help, so TagsChangedFlag has to ask for it to be
    // read again. RulesChangedFlag is raised with it, as in the rebuild request above.
    TagsChangedFlag = RulesChangedFlag = 1;
    host::IdleScheduler::RunFor(500);
    EXPECT_FALSE(Enabled(kRulesPaletteRemoveWidgetID));
    EXPECT_EQ(TagsChangedFlag, 0);
}

TEST_F(RulesPalette, WithoutTheMainPlugInOnlyTheNoneEntriesShow) {
    // The rule set still holds its four rules, yet the pop-up must show "None" alone when no
    // module answers. TearDown resets both pointers again, which does nothing once they are empty.
    fValorin.reset();
    fTessaro.reset();
    Show();
    EXPECT_EQ(Entries(kRulesPaletteRulePopupWidgetID), (std::vector<std::string>{"None"}));
    EXPECT_EQ(Entries(kRulesPaletteCriteriaPopupWidgetID), (std::vector<std::string>{"None"}));
    EXPECT_EQ(Shown(kRulesPaletteStatusWidgetID), "");
}
} // namespace
