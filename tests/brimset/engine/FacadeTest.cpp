// The facade over the host's real composer: batches over frames, pages and documents, with tags or
// settings, cancelled or stopped by a frame that cannot fit, the work list of a story with a table, the
// overset walk, the test fit and the recognition of the last fit in the undo history; a document fit
// shows the host's progress bar, whose Cancel takes the fit back.
#include "CopyFitDocument.h"

#include "IPageList.h"
#include "ProgressControl.h"
#include "UIScript.h"
#include "engine/FitBatch.h"
#include "engine/IBrimsetFacade.h"

namespace {
// The tests put names that are too long at the default size into small frames, call the facade,
// and read the outcome back from the document: whether a story is still overset, its point size,
// and the name of the last undo step. The facade and its settings are made anew for each test, on
// top of the document from the base class.
class Facade : public CopyFitDocument {
protected:
    void SetUp() override {
        CopyFitDocument::SetUp();
        fFacade.reset(UtilsBoss::QueryUtils<IBrimsetFacade>());
        ASSERT_TRUE(fFacade);
        SetDefaultFitSettings(&fSettings);
    }
    void TearDown() override {
        // The facade is released while the host is still up; the base TearDown comes last.
        fFacade.reset();
        // Puts the pending cancel step back to 0, so that a test that ended before its fit cannot
        // cancel a fit in the next test.
        host::CancelTaskProgressAtStep(0);
        CopyFitDocument::TearDown();
    }
    bool Overset(const UIDRef& frame) { return fFacade->IsStoryOverset(StoryRef(frame), kFalse); }
    double PointSize(const UIDRef& frame) {
        InterfacePtr<ITextModel> story = StoryOf(frame);
        InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
        // Leaves out the story's last character. Only the first run's value is answered, so this
        // suits text of one size; no runs answer 0.
        const auto runs =
            utils->GetRealAttributeRuns(story.get(), 0, story->TotalLength() - 1, kTextAttrPointSizeBoss);
        return runs.empty() ? 0 : static_cast<double>(runs[0].value);
    }
    // Counts from 0, so Page(0) is the page users call page 1.
    UIDRef Page(int32 index) {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, pages->GetNthPageUID(index));
    }

    InterfacePtr<IBrimsetFacade> fFacade;
    prm fSettings{};
};

TEST_F(Facade, FitsTheFramesOfAPageRangeAndLeavesThePagesBefore) {
    const UIDRef first = Frame("Jonas Weber", 50, 24, 0);
    const UIDRef second = Frame("Maya Patel", 50, 24, 1);
    const UIDRef third = Frame("Clara Rossi", 50, 24, 2);
    // The range is first page 2 and last page 0, where 0 means no end: the frames on the second
    // and third spreads are fitted. The other tests pass 0, 0 for the whole document.
    EXPECT_EQ(fFacade->FitDocument(fDocument, &fSettings, kFalse, 2, 0), 0);
    EXPECT_TRUE(Overset(first));
    EXPECT_FALSE(Overset(second));
    EXPECT_FALSE(Overset(third));
    EXPECT_EQ(LastStepName().GetUTF8String(), "F4BCmdFtDoc");
    // The frame passed in was not fitted itself; the question is about the last step of its
    // document.
    EXPECT_TRUE(fFacade->IsLastUndoAFit(first)) << "its name reads as the undo trigger's";
    EXPECT_EQ(fFacade->UndoLastFit(first), kSuccess);
    EXPECT_TRUE(Overset(second)) << "one step took the whole batch back";
    EXPECT_TRUE(Overset(third));
    // After the undo the newest step is again one that built the frames, so a second call must not
    // take that back.
    EXPECT_EQ(fFacade->UndoLastFit(first), kFailure) << "the last step is no fit any more";
}

TEST_F(Facade, WithoutSettingsOnlyTaggedStoriesAreFittedWithTheirOwnTags) {
    const UIDRef untagged = Frame("Jonas Weber", 50, 24, 0);
    // Null settings mean that only tags count, and no story has one yet.
    EXPECT_EQ(fFacade->FitDocument(fDocument, nullptr, kFalse, 0, 0), kFitNothingFitted);
    const UIDRef tagged = Frame("Maya Patel", 50, 24, 1);
    prm own = fSettings;
    // The tag carries its own rows, so the later fit must use these and not the defaults in
    // fSettings.
    own.rows[0].enabled = 0; // point size and scale only
    const brimsetslug tag = MakeFrameTag(own, 4);
    ASSERT_EQ(fFacade->SetTags(UIDList(tagged), &tag), kSuccess);
    EXPECT_EQ(fFacade->FitDocument(fDocument, nullptr, kFalse, 0, 0), 0);
    // A fit by tags has another step name than a fit with settings.
    EXPECT_EQ(LastStepName().GetUTF8String(), "F4BCmdFtTgd");
    EXPECT_TRUE(Overset(untagged));
    EXPECT_FALSE(Overset(tagged));
    EXPECT_EQ(fFacade->FitPage(Page(0), nullptr, kFalse), kFitNothingFitted) << "page 1 holds no tag";
}

TEST_F(Facade, ABatchStopsAtAFrameThatEndsAtItsLimitsAndKeepsWhatItFittedBefore) {
    const UIDRef first = Frame("Jonas Weber", 50, 24, 0, 36);
    // A sentence in a frame of 8 by 8 points stays overset even with each method at its limit. It
    // stands second so that there is one frame before the stop and one after it.
    const UIDRef tiny = Frame("Maya Patel lives at the harbour", 8, 8, 0, 120);
    const UIDRef last = Frame("Clara Rossi", 50, 24, 0, 300);
    UIDList items(fDataBase);
    for (const UIDRef& frame : {first, tiny, last})
        items.Append(frame.GetUID());
    // Outside a module call a fit that ends at its limits stops the batch.
    EXPECT_EQ(fFacade->FitFrames(items, fSettings, kFalse), kFitLimitReached);
    // The error does not roll the batch back: what was fitted before the stop stays, under one
    // named step.
    EXPECT_FALSE(Overset(first));
    EXPECT_TRUE(Overset(last)) << "later frames are not fitted";
    EXPECT_EQ(LastStepName().GetUTF8String(), "F4BCmdFtBxs");
}

TEST_F(Facade, AStoryWithATableOfSixCellsMakesSevenWorkItems) {
    const UIDRef first = Frame("Jonas Weber lives here", 50, 24, 0, 36);
    const UIDRef second = Frame("", 50, 24, 0, 200);
    // From here both frames show one story, so either of them leads to the same text and table.
    ASSERT_EQ(host::ThreadTextFrames(first, second.GetUID()), kSuccess);
    InterfacePtr<ITextModel> story = StoryOf(first);
    ASSERT_TRUE(host::AddTable(story.get(), 0, 2, 3).IsValid());
    UIDList items(fDataBase);
    items.Append(first.GetUID());
    FitWorkList work;
    CollectWorkItems(items, &work);
    EXPECT_EQ(work.size(), 7u) << "the story's own text and six cells";
    items.Append(second.GetUID());
    // Emptied so that the next count comes from the second call alone: two frames times seven
    // items is 14.
    work.clear();
    CollectWorkItems(items, &work);
    EXPECT_EQ(work.size(), 14u) << "each frame names its story; the batch's done list fits it once";
}

TEST_F(Facade, ACancelledDocumentFitTakesBackWhatItFitted) {
    // The user presses Cancel on the host's bar at its second step, once the first frame was fitted.
    host::UIScript::Reset();
    // The request is set before the fit starts, because the bar exists only while FitDocument
    // runs.
    host::CancelTaskProgressAtStep(2);
    const UIDRef first = Frame("Jonas Weber", 50, 24, 0);
    const UIDRef second = Frame("Maya Patel", 50, 24, 1);
    // Kept to show that a cancelled fit leaves no step of its own in the undo history.
    const PMString before = LastStepName();
    EXPECT_EQ(fFacade->FitDocument(fDocument, &fSettings, kFalse, 0, 0), kFitCancelled);
    EXPECT_TRUE(Overset(first)) << "the first frame's fit was taken back";
    EXPECT_TRUE(Overset(second));
    EXPECT_EQ(LastStepName(), before);
    // The bar runs from 0 to 100 over two frames, so one finished frame puts the cancel at 50.
    EXPECT_EQ(host::UIScript::Events(),
              (std::vector<std::string>{
                  "progress \"Copy Fit\" opened 0..100", "progress task \"Fitting all frames\"",
                  "progress status \"Gathering frames\"", "progress status \"Fitting frames\"",
                  "progress \"Copy Fit\" cancelled at 50", "progress \"Copy Fit\" closed at 50"}));

    // Not cancelled, the same fit goes through.
    EXPECT_EQ(host::PendingTaskProgressCancel(), 0) << "the request was the first bar's";
    // Same frames and settings as before; with the cancel request used up, the result is 0 and
    // both names fit.
    EXPECT_EQ(fFacade->FitDocument(fDocument, &fSettings, kFalse, 0, 0), 0);
    EXPECT_FALSE(Overset(first));
    EXPECT_FALSE(Overset(second));
}

TEST_F(Facade, OversetNavigationWalksTheFramesInSpreadOrder) {
    const UIDRef fits = Frame("Ann", 50, 24, 0, 36);
    const UIDRef first = Frame("Jonas Weber", 50, 24, 0, 200);
    const UIDRef second = Frame("Maya Patel", 50, 24, 1);
    // The frame with "Ann" comes first on the spread but is passed over, because its text fits.
    EXPECT_EQ(fFacade->GetFirstOversetFrame(fDocument, kFalse), first);
    EXPECT_EQ(fFacade->GetNextOversetFrame(first, kFalse), second);
    EXPECT_EQ(fFacade->GetPreviousOversetFrame(second, kFalse), first);
    EXPECT_FALSE(fFacade->GetNextOversetFrame(second, kFalse).IsValid()) << "none after the last";
    // The walk may start at a frame that is not overset itself; nothing overset lies before this
    // one, so the answer is an invalid reference.
    EXPECT_FALSE(fFacade->GetPreviousOversetFrame(fits, kFalse).IsValid());
}

TEST_F(Facade, ATestFitNeverChangesTheDocument) {
    const UIDRef frame = Frame("Jonas Weber", 50, 24);
    const PMString before = LastStepName();
    const double size = PointSize(frame);
    // Answers whether the story would fit with these settings. The checks below compare size,
    // overset state and last step name with those before the call.
    EXPECT_TRUE(fFacade->TestFit(StoryRef(frame), fSettings, kFalse));
    EXPECT_EQ(PointSize(frame), size);
    EXPECT_TRUE(Overset(frame));
    EXPECT_EQ(LastStepName(), before);
}

TEST_F(Facade, SelectingATextFramePutsACaretAtItsStoryStart) {
    const UIDRef frame = Frame("Jonas Weber", 50, 24);
    EXPECT_EQ(fFacade->SelectFrame(frame, 0), 1);
    // A plain spline item of 10 by 10 points, with no text inserted, must give the same answer as
    // a text frame.
    const UID empty = host::AddPageItem(UIDRef(fDataBase, text_building::FirstSpread(fDocument)),
                                        kSplineItemBoss, PMRect{0, 0, 10, 10});
    EXPECT_EQ(fFacade->SelectFrame(UIDRef(fDataBase, empty), 0), 1);
}
} // namespace
