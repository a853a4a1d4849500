// The copy-fit selection suite through the active selection, as the panel and the actions use it: frames
// and groups on the layout, table cells and a text cursor, overset navigation from one frame, tags, and
// the notification an observer of the selection hears when a selected frame's tag changes.
#include "CopyFitDocument.h"

#include "ActiveSelectionObserver.h"
#include "CmdUtils.h"
#include "HostText.h"
#include "ICommandProcessor.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISpreadList.h"
#include "ITableModel.h"
#include "ITextAttrUtils.h"
#include "ITextStoryThread.h"
#include "UtilsBoss.h"
#include "engine/FitEngine.h"
#include "engine/FitPrefs.h"
#include "engine/IBrimsetFacade.h"
#include "engine/IBrimsetSuite.h"

namespace {
// Counts what the active selection's observers hear.
class CountingObserver : public ActiveSelectionObserver {
public:
    // The observer is attached for exactly as long as it lives, so a test counts from the point
    // where it declares one. The counters are not reset between steps, which makes each
    // expectation a running total.
    CountingObserver() : ActiveSelectionObserver(nullptr) { AutoAttach(); }
    ~CountingObserver() override { AutoDetach(); }
    int32 selectionChanges = 0;
    int32 suiteNotifications = 0;

protected:
    void HandleSelectionChanged(const SelectionMessage&) override { ++selectionChanges; }
    // A message counts only when it names the copy-fit suite's interface, so attribute changes
    // reported for other suites leave the total alone.
    void HandleSelectionAttributeChanged(const SelectionMessage& message) override {
        if (message.WasSuiteAffected(IID_IBRIMSETSUITE))
            ++suiteNotifications;
    }
};

// Fixture that adds the active selection and one set of fit settings to the copy-fit document. A
// test changes what is selected and then calls Suite() again, because the suite on offer depends
// on the selection at the moment of the query.
class Suites : public CopyFitDocument {
protected:
    void SetUp() override {
        CopyFitDocument::SetUp();
        SetDefaultFitSettings(&fSettings);
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        fSelection = utils->GetActiveSelection();
        ASSERT_NE(fSelection, nullptr);
    }
    // The abstract suite: null while the selection offers no concrete one.
    InterfacePtr<IBrimsetSuite> Suite() {
        // The InterfacePtr built from this raw pointer takes over the reference that
        // QueryInterface added, so callers have nothing to release.
        return InterfacePtr<IBrimsetSuite>(
            static_cast<IBrimsetSuite*>(fSelection->QueryInterface(IID_IBRIMSETSUITE)));
    }
    // A failed ASSERT inside a helper returns from the helper alone: the failure is reported, but
    // the calling test goes on with whatever was selected before.
    void Select(std::initializer_list<UIDRef> items) {
        UIDList list(fDataBase);
        for (const UIDRef& item : items)
            list.Append(item.GetUID());
        ASSERT_TRUE(fSelection->SelectPageItems(list));
    }
    // Uses EXPECT rather than ASSERT because the helper returns a value, and a fatal assertion can
    // only stand in a void function.
    UIDRef FrameIn(const UIDRef& parent, const std::string& text, const PMRect& bounds) {
        const UIDRef frame(fDataBase, host::AddTextFrame(parent, bounds));
        InterfacePtr<ITextModel> story = StoryOf(frame);
        EXPECT_EQ(text_building::Insert(story.get(), 0, text), kSuccess);
        return frame;
    }
    // Asks the facade about the story directly, so the result of a fit is checked without going
    // through the selection that made it.
    bool Overset(const UIDRef& frame) {
        InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
        return facade->IsStoryOverset(StoryRef(frame), kFalse);
    }
    // A 2 x 2 table at the start of `frame`'s story with `texts` in its cells, row by row.
    UIDRef TableIn(const UIDRef& frame, const std::vector<std::string>& texts) {
        InterfacePtr<ITextModel> story = StoryOf(frame);
        const UID table = host::AddTable(story.get(), 0, 2, 2);
        InterfacePtr<ITableModel> model(fDataBase, table, UseDefaultIID());
        // The size is cast to a signed type because the loop counts down until i is -1; an
        // unsigned index would wrap instead. Index 3 is row 1, column 1. Each cell's start is read
        // just before its own insert, so text put into another cell cannot leave it stale.
        for (int32 i = static_cast<int32>(texts.size()) - 1; i >= 0; --i) {
            InterfacePtr<ITextStoryThread> cell(
                model->QueryTextStoryThread(model->GetGridID(GridAddress(i / 2, i % 2))));
            EXPECT_EQ(text_building::Insert(story.get(), cell->GetTextStart(nullptr), texts[i]), kSuccess);
        }
        return UIDRef(fDataBase, table);
    }

    ISelectionManager* fSelection = nullptr;
    prm fSettings{};
};

TEST_F(Suites, AGroupOfTwoTextFramesIsFittedWholeAndAnEmptyFrameIsNotGathered) {
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    const UIDRef group(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)),
                                                    kGroupItemBoss, PMRect{36, 36, 300, 60}));
    // Both frames are 50 wide and 24 high, too narrow for their names. The assertion below pins
    // that overset start, without which a later "not overset" would prove nothing about the fit.
    const UIDRef first = FrameIn(group, "Jonas Weber", PMRect{36, 36, 86, 60});
    const UIDRef second = FrameIn(group, "Clara Rossi", PMRect{200, 36, 250, 60});
    const UIDRef empty = Frame("", 50, 24, 0, 400);
    ASSERT_TRUE(Overset(first) && Overset(second));
    EXPECT_FALSE(Suite()) << "nothing selected: no suite";

    // Unlike no selection at all, an empty frame does yield a suite. It has nothing to work on, so
    // the questions answer no and the tag calls answer kFitNothingSelected.
    Select({empty});
    ASSERT_TRUE(Suite());
    EXPECT_FALSE(Suite()->CanFit(fSettings)) << "an empty frame is no frame to fit";
    EXPECT_FALSE(Suite()->CanTag());
    EXPECT_EQ(Suite()->SetTag(MakeFrameTag(fSettings, 1)), kFitNothingSelected);
    EXPECT_EQ(Suite()->ClearTag(), kFitNothingSelected);

    // Only the group's UID is selected, so the suite has to find the two text frames inside it.
    Select({group});
    EXPECT_TRUE(Suite()->CanFit(fSettings));
    EXPECT_TRUE(Suite()->IsOverset(kFalse));
    EXPECT_FALSE(Suite()->CanGoToNextOverset()) << "two frames: no single frame to go on from";
    EXPECT_FALSE(Suite()->IsTagged());
    // Starts at -1 so that the 0 expected below must have been written by Fit.
    int32 result = -1;
    EXPECT_EQ(Suite()->Fit(fSettings, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Overset(first));
    EXPECT_FALSE(Overset(second));
    EXPECT_FALSE(Suite()->IsOverset(kFalse));

    // Tagging both, and reading the tag of one.
    EXPECT_EQ(Suite()->SetTag(MakeFrameTag(fSettings, 2)), kSuccess);
    EXPECT_TRUE(Suite()->AnyTagged());
    EXPECT_FALSE(Suite()->IsTagged()) << "is tagged asks the one selected frame";
    // Selecting one frame by itself shows that the tag set through the group reached that frame:
    // set number 2 comes back.
    Select({second});
    brimsetslug tag{};
    ASSERT_TRUE(Suite()->GetTag(&tag));
    EXPECT_EQ(tag.setNumber, 2);
    EXPECT_EQ(Suite()->ClearTag(), kSuccess);
    EXPECT_FALSE(Suite()->IsTagged());
}

TEST_F(Suites, NextOversetGoesFromTheOneSelectedFrameToTheNextAndSelectsIt) {
    const UIDRef fits = Frame("Ann", 200, 24, 0, 36);
    const UIDRef overset = Frame("Jonas Weber", 50, 24, 0, 300);
    Select({fits, overset});
    EXPECT_FALSE(Suite()->CanGoToNextOverset());
    EXPECT_EQ(Suite()->GoToNextOverset(), 0);
    // The starting frame is not overset itself; one selected frame is enough to go on from.
    Select({fits});
    EXPECT_TRUE(Suite()->CanGoToNextOverset());
    // A result other than 0 means a frame was found. The step also moves the selection, so the
    // questions below are about the frame it arrived at.
    EXPECT_NE(Suite()->GoToNextOverset(), 0);
    ASSERT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kTextSelected)
        << "a text frame found gets a caret at its story's start";
    EXPECT_TRUE(Suite()->IsOverset(kFalse));
    EXPECT_TRUE(Suite()->CanGoToPreviousOverset());
    EXPECT_EQ(Suite()->GoToNextOverset(), 0) << "no overset frame after it";
}

TEST_F(Suites, TableCellsAndATextCursorInACellFitOnlyTheirOwnText) {
    const UIDRef frame = Frame("", 300, 300, 0, 36);
    const UIDRef table = TableIn(frame, {"Jonas Weber", "x", "y", "Clara Rossi"});
    // Looks the cell up anew on each call, because its position in the story shifts when text
    // before it changes. The index counts row by row, so 2 is row 1, column 0.
    const auto threadOf = [&](int32 index) {
        InterfacePtr<ITableModel> model(table, UseDefaultIID());
        InterfacePtr<ITextStoryThread> cell(
            model->QueryTextStoryThread(model->GetGridID(GridAddress(index / 2, index % 2))));
        InterfacePtr<ITextModel> story(fDataBase, model->GetStoryUID(), UseDefaultIID());
        FitTextThread thread;
        EXPECT_TRUE(GetFitTextThread(story.get(), cell->GetTextStart(nullptr), &thread));
        return thread;
    };
    // A cell's tracking, run by run.
    const auto tracking = [&](int32 index) {
        // The last position of the thread's span is left out of the range. There is one value per
        // run, so a different number of runs makes two results unequal too.
        const FitTextThread thread = threadOf(index);
        InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
        std::vector<double> values;
        for (const RealAttributeRun& run :
             utils->GetRealAttributeRuns(thread.model, thread.start, thread.span - 1, kTextAttrTrackingBoss))
            values.push_back(static_cast<double>(run.value));
        return values;
    };

    // Several cells: can fit as soon as one cell's text needs it in the chosen mode; cells take no tag.
    ASSERT_TRUE(fSelection->SelectCells(table, GridArea(0, 0, 2, 2)));
    ASSERT_TRUE(Suite());
    fSettings.mode = kFitModeShrink;
    EXPECT_FALSE(Suite()->CanFit(fSettings)) << "no cell is overset: nothing to shrink";
    // The same cells answered no to shrinking, so CanFit depends on the mode as well as on the
    // selection.
    fSettings.mode = kFitModeGrow;
    EXPECT_TRUE(Suite()->CanFit(fSettings));
    EXPECT_FALSE(Suite()->IsOverset(kFalse));
    EXPECT_FALSE(Suite()->CanTag());
    // Selected cells refuse both tag calls with kFailure, where the empty frame answered
    // kFitNothingSelected.
    EXPECT_EQ(Suite()->SetTag(MakeFrameTag(fSettings, 1)), kFailure);
    EXPECT_EQ(Suite()->ClearTag(), kFailure);
    EXPECT_TRUE(Suite()->CanGoToNextOverset()) << "the cells' frame";

    // A cursor in the first cell: only that cell's text is fitted.
    SetDefaultFitSettings(&fSettings);
    fSettings.mode = kFitModeGrow;
    // Everything is read before the fit. Cell 0 is kept apart, so cell i is found at others[i -
    // 1].
    const std::vector<double> others[] = {tracking(1), tracking(2), tracking(3)};
    const std::vector<double> before = tracking(0);
    // One past the cell's start lies inside "Jonas Weber", and the equal ends of the range below
    // make it a caret.
    const TextIndex at = threadOf(0).start + 1;
    ASSERT_TRUE(fSelection->SelectText(StoryRef(frame), RangeData(at, at)));
    EXPECT_TRUE(Suite()->CanFit(fSettings));
    // A caret in a cell takes a tag, although the selected cells above did not.
    EXPECT_TRUE(Suite()->CanTag());
    int32 result = -1;
    EXPECT_EQ(Suite()->Fit(fSettings, &result), 0);
    EXPECT_NE(tracking(0), before) << "the cell's text was grown (result " << result << ")";
    for (int32 i = 1; i < 4; ++i)
        EXPECT_EQ(tracking(i), others[i - 1]) << "cell " << i << " is left alone";
}

TEST_F(Suites, ATagChangedOnASelectedFrameNotifiesTheSelectionsObserversOncePerCommand) {
    const UIDRef selected = Frame("Anna Berg", 50, 24, 0, 36);
    const UIDRef other = Frame("Oskar Lind", 50, 24, 0, 300);
    // Attached before the first selection, so that Select is counted as change 1.
    CountingObserver observer;
    Select({selected});
    EXPECT_EQ(observer.selectionChanges, 1);
    EXPECT_EQ(observer.suiteNotifications, 0);

    // The tag is set by a script request and not by a call on the suite, so what the observer
    // hears must come from the change itself.
    EXPECT_EQ(Script(other, ScriptRequest::kSet, DefaultTagText()), kSuccess);
    EXPECT_EQ(observer.suiteNotifications, 0) << "a frame that is not selected";
    EXPECT_EQ(Script(selected, ScriptRequest::kSet, DefaultTagText()), kSuccess);
    EXPECT_EQ(observer.suiteNotifications, 1) << "'BRsd' set on the selected frame";
    // A changed tag is reported as an attribute change and leaves the count of selection changes
    // at 1.
    EXPECT_EQ(observer.selectionChanges, 1);

    // Two tag changes in one sequence: one notification when it ends.
    {
        // The inner block exists for this object: the sequence ends when it is destroyed at the
        // closing brace, and the expectation inside still sees the old total.
        CmdUtils::SequenceContext sequence;
        EXPECT_EQ(Suite()->ClearTag(), kSuccess);
        EXPECT_EQ(Script(selected, ScriptRequest::kSet, DefaultTagText()), kSuccess);
        EXPECT_EQ(observer.suiteNotifications, 1) << "not before the sequence ends";
    }
    EXPECT_EQ(observer.suiteNotifications, 2);
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(observer.suiteNotifications, 3) << "an undo changes the tag back";

    // The observer stays attached here, so the unchanged total below is due to the empty
    // selection. Deselecting is itself a selection change, which takes that count from 1 to 2.
    fSelection->DeselectAll();
    EXPECT_EQ(observer.selectionChanges, 2);
    EXPECT_EQ(Script(selected, ScriptRequest::kSet, DefaultTagText()), kSuccess);
    EXPECT_EQ(observer.suiteNotifications, 3) << "nothing selected any more";
}
} // namespace
