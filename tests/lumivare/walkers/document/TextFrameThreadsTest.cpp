// Text frames and their threads on real host documents: a selection reduced to page items, a thread
// walked both ways, the frame of a column, the story of a frame or path, the first frame of a story, the
// top-level item of a group, and threading two frames with and without text in one undo step.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "ErrorUtils.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ITextOnPathData.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <string>
#include <vector>

namespace {
using namespace text_building;

// Frames, threads and stories are built with the host's own helpers, and expected values are read
// back through host interfaces, so the walkers are checked against the host's model and not
// against each other. A UID has meaning only inside its database, which is why Ref pairs one with
// fDataBase before a call.
class TextFrameThreads : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        // A fatal assertion leaves SetUp before a null document reaches GetDataBase, and
        // GoogleTest then skips the test body.
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    // The frame is 100 wide and 100 high, so callers that pass tops 120 apart get frames that do
    // not overlap: 0 to 100, then 120 to 220. A failure to set the columns is recorded, but the
    // frame is still returned.
    UID TextFrame(PMReal top, int32 columns = 1) {
        const UID frame = host::AddTextFrame(Spread(), PMRect{0, top, 100, top + 100});
        if (columns > 1) {
            EXPECT_EQ(host::SetTextFrameOptions(Ref(frame), columns, 5, TextInsets{}), kSuccess);
        }
        return frame;
    }
    // Gives the item between a frame and its columns, or kInvalidUID when the frame has no graphic
    // frame data.
    UID Content(UID frame) const {
        InterfacePtr<IGraphicFrameData> data(
            static_cast<IGraphicFrameData*>(fDataBase->Instantiate(frame, IID_IGRAPHICFRAMEDATA)));
        return data ? data->GetTextContentUID() : kInvalidUID;
    }
    // The index counts from 0, so Column(frame, 1) is the second column. The lookup passes through
    // Content because the multi-column item knows the columns, not the frame.
    UID Column(UID frame, int32 index) const {
        InterfacePtr<IMultiColumnTextFrame> text(static_cast<IMultiColumnTextFrame*>(
            fDataBase->Instantiate(Content(frame), IID_IMULTICOLUMNTEXTFRAME)));
        return text ? text->GetNthColumnUID(index) : kInvalidUID;
    }
    UID StoryOf(UID frame) const { return host::GetTextFrameStory(fDataBase, frame); }
    // The closing return is part of the result: an empty story reads "\r", and one with "First"
    // reads "First\r". The story must exist in fDocument, since the model is used unchecked.
    std::u16string TextOf(UID story) const {
        InterfacePtr<ITextModel> model = Story(fDocument, story);
        WideString text;
        model->CopyText(0, model->TotalLength(), &text);
        return text.GetUTF16();
    }
    // Copied into a vector so that one comparison covers order and duplicates as well as
    // membership.
    std::vector<UID> UIDsOf(const UIDList& list) const {
        std::vector<UID> uids;
        for (int32 i = 0; i < list.Length(); ++i)
            uids.push_back(list.At(i));
        return uids;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(TextFrameThreads, ASelectionIsReducedToThePageItemsItNames) {
    const UID frame = TextFrame(0, 2);
    const UID group = host::AddPageItem(Spread(), kGroupItemBoss, PMRect{0, 0, 80, 80});
    const UID inner = host::AddPageItem(Ref(group), kGroupItemBoss, PMRect{0, 0, 40, 40});
    // A spline inside a group counts as a frame, so it survives even where the groups around it
    // are dropped.
    const UID grouped = host::AddPageItem(Ref(group), kSplineItemBoss, PMRect{0, 0, 20, 20});
    const UID story = StoryOf(frame);
    struct Case {
        const char* name;
        std::vector<UID> entries;
        int16 keepGroups;
        std::vector<UID> expected;
    };
    // In the last case column 0 is replaced by its frame while the other three stay because
    // keepGroups is 1. With keepGroups 0 the same group entries would vanish and the list would
    // shrink, as the fourth and fifth cases show.
    const Case cases[] = {
        {"a column gives its frame", {Column(frame, 1)}, 0, {frame}},
        {"the multi-column item gives its frame", {Content(frame)}, 0, {frame}},
        {"frames stay", {grouped, frame}, 0, {grouped, frame}},
        {"an item in groups without a frame above it goes", {inner, frame}, 0, {frame}},
        {"a group goes without keepGroups", {group}, 0, {}},
        {"a group stays with keepGroups", {group, inner}, 1, {group, inner}},
        {"an object outside the layout stays", {story}, 0, {story}},
        {"mixed, in order", {Column(frame, 0), group, grouped, inner}, 1, {frame, group, grouped, inner}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIDList list(fDataBase);
        for (UID uid : c.entries)
            list.Append(uid);
        NormalizeToPageItems(&list, c.keepGroups);
        EXPECT_EQ(UIDsOf(list), c.expected);
        // The list is edited in place and has to keep its database, even when it ends up empty as
        // in the lone group case.
        EXPECT_EQ(list.GetDataBase(), fDataBase);
    }
    // A null list has to be accepted; returning at all is the whole check.
    NormalizeToPageItems(nullptr, 0);
}

TEST_F(TextFrameThreads, AThreadIsWalkedFrameByFrameAndEndsAtBothEnds) {
    const UID a = TextFrame(0, 2);
    const UID b = TextFrame(120);
    // The column counts are 2, 1 and 3, so a walk that stepped from column to column would answer
    // a for the frame after a, where b is expected.
    const UID c = TextFrame(240, 3);
    const UID alone = TextFrame(360);
    const UID empty = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});
    ASSERT_EQ(host::ThreadTextFrames(Ref(a), b), kSuccess);
    ASSERT_EQ(host::ThreadTextFrames(Ref(b), c), kSuccess);
    struct Case {
        const char* name;
        UID frame;
        UIDRef next, previous;
    };
    // Past either end the answer is a default UIDRef, the same as for an item without text or an
    // invalid UID, so a caller needs one test to stop walking.
    const Case cases[] = {
        {"first", a, Ref(b), UIDRef()},         {"middle", b, Ref(c), Ref(a)},
        {"last", c, UIDRef(), Ref(b)},          {"alone", alone, UIDRef(), UIDRef()},
        {"no text", empty, UIDRef(), UIDRef()}, {"no item", kInvalidUID, UIDRef(), UIDRef()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(NextThreadedFrame(Ref(k.frame)), k.next);
        EXPECT_EQ(PreviousThreadedFrame(Ref(k.frame)), k.previous);
    }
}

TEST_F(TextFrameThreads, AColumnOrPathTextKnowsItsFrameAndAFrameOrPathItsStory) {
    const UID frame = TextFrame(0, 2);
    const UID path = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 200, 100, 220});
    const UID onPath = host::AddTextOnPath(Ref(path));
    const UID empty = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});
    InterfacePtr<ITextOnPathData> pathData(
        static_cast<ITextOnPathData*>(fDataBase->Instantiate(path, IID_ITEXTONPATHDATA)));
    // The path's story is read from the host's data, which gives the table below a value that does
    // not depend on the walker.
    const UID pathStory = pathData->GetStoryUID();

    // UID 777 is a marker: an output that still holds it was not written by the call.
    UIDRef owner(fDataBase, UID(777));
    EXPECT_EQ(GetFrameOfTextColumn(Ref(Column(frame, 1)), &owner), 0);
    EXPECT_EQ(owner, Ref(frame));
    // The item that holds the columns, which the story pull knows a link's frame by.
    owner = Ref(UID(777));
    // The marker had to be restored first, because owner already equalled the frame expected here
    // and a call that wrote nothing would have passed.
    EXPECT_EQ(GetFrameOfTextColumn(Ref(Content(frame)), &owner), 0);
    EXPECT_EQ(owner, Ref(frame));
    EXPECT_EQ(GetFrameOfTextColumn(Ref(onPath), &owner), 0);
    EXPECT_EQ(owner, Ref(path));
    owner = Ref(UID(777));
    // A frame is not a column, so the call returns 1 in place of 0 and must leave owner as it was.
    EXPECT_EQ(GetFrameOfTextColumn(Ref(frame), &owner), 1);
    EXPECT_EQ(owner, Ref(UID(777)));

    struct Case {
        const char* name;
        UID item;
        int16 textOnPath;
        UIDRef story, frameRef;
    };
    // The textOnPath flag has to match how the item holds its text; a mismatch gives two empty
    // references, not the other kind of text. The frame reference names the item that carries the
    // text, so it is Content(frame) or the path text item, never the frame or path itself.
    const Case cases[] = {
        {"text frame", frame, 0, Ref(StoryOf(frame)), Ref(Content(frame))},
        {"text frame asked for path text", frame, 1, UIDRef(), UIDRef()},
        {"path text", path, 1, Ref(pathStory), Ref(onPath)},
        {"path asked for frame text", path, 0, UIDRef(), UIDRef()},
        {"empty frame", empty, 0, UIDRef(), UIDRef()},
        {"empty frame asked for path text", empty, 1, UIDRef(), UIDRef()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker makes the empty cases meaningful: a miss must clear the story reference, not
        // leave it alone.
        UIDRef story(fDataBase, UID(777));
        UIDRef frameRef;
        GetTextFrameStoryRef(&story, Ref(c.item), c.textOnPath, &frameRef);
        EXPECT_EQ(story, c.story);
        EXPECT_EQ(frameRef, c.frameRef);
        // The frame reference is optional, and passing null must not change which story is found.
        GetTextFrameStoryRef(&story, Ref(c.item), c.textOnPath, nullptr);
        EXPECT_EQ(story, c.story);
    }
}

TEST_F(TextFrameThreads, AStorysFirstFrameIsTheFrameOfItsFirstColumn) {
    const UID a = TextFrame(0, 2);
    const UID b = TextFrame(120);
    ASSERT_EQ(host::ThreadTextFrames(Ref(a), b), kSuccess);
    // The story is taken from b, the second frame, so the expected answer a cannot come from
    // simply returning the frame that led to the story.
    const UID story = StoryOf(b);
    const UID frameless = host::NewStory(fDocument);
    UIDRef out;
    GetStoryFirstFrameRef(&out, Ref(story));
    EXPECT_EQ(out, Ref(a));
    InterfacePtr<ITextModel> model = Story(fDocument, story);
    // Cleared because out already holds the answer expected next.
    out = UIDRef();
    GetFirstFrameOfText(&out, model.get());
    EXPECT_EQ(out, Ref(a));
    GetStoryFirstFrameRef(&out, Ref(frameless));
    EXPECT_EQ(out, UIDRef());
    // Preset to a real frame here and below, so an empty result proves that the failed lookup
    // cleared it.
    out = Ref(a);
    GetFirstFrameOfText(&out, nullptr);
    EXPECT_EQ(out, UIDRef());
    out = Ref(a);
    GetStoryFirstFrameRef(&out, Ref(a));
    EXPECT_EQ(out, UIDRef()) << "a frame is no story";
}

TEST_F(TextFrameThreads, AGroupsTopLevelItemIsTheOutermostGroupBelowItsSpreadLayer) {
    const UID outer = host::AddPageItem(Spread(), kGroupItemBoss, PMRect{0, 0, 80, 80});
    const UID inner = host::AddPageItem(Ref(outer), kGroupItemBoss, PMRect{0, 0, 40, 40});
    const UID innermost = host::AddPageItem(Ref(inner), kGroupItemBoss, PMRect{0, 0, 20, 20});
    // The outer group must answer itself. Climbing one parent further would return the spread
    // layer, and stopping at the first parent would give inner for innermost.
    for (UID group : {outer, inner, innermost}) {
        UIDRef out;
        GetTopLevelPageItem(&out, Ref(group));
        EXPECT_EQ(out, Ref(outer));
    }
}

TEST_F(TextFrameThreads, AnEmptyFrameIsOnlyThreadedAndAFullOneBringsItsTextFirstInOneUndoStep) {
    const UID a = TextFrame(0);
    const UID b = TextFrame(120);
    const UID c = TextFrame(240);
    ASSERT_EQ(Insert(Story(fDocument, StoryOf(a)).get(), 0, "First"), kSuccess);
    ASSERT_EQ(Insert(Story(fDocument, StoryOf(c)).get(), 0, "Third"), kSuccess);
    // Both stories are noted before any threading, since afterwards StoryOf(c) answers the joined
    // story and the old one can no longer be reached through its frame.
    const UID story = StoryOf(a);
    const UID third = StoryOf(c);

    UID from = a;
    UID to = b;
    // The empty story of b adds nothing, not even its closing return: the text stays "First\r",
    // not "First\r\r".
    ASSERT_EQ(ThreadTextFrames(fDataBase, &from, &to), 0);
    EXPECT_EQ(StoryOf(b), story);
    EXPECT_EQ(TextOf(story), U16("First\r"));
    EXPECT_EQ(NextThreadedFrame(Ref(a)), Ref(b));

    from = b;
    to = c;
    // Starting from b still appends to the end of the shared story, giving "First\r" followed by
    // "Third\r". The story c had before is then deleted.
    ASSERT_EQ(ThreadTextFrames(fDataBase, &from, &to), 0);
    EXPECT_EQ(StoryOf(c), story);
    EXPECT_EQ(TextOf(story), U16("First\rThird\r"));
    EXPECT_EQ(NextThreadedFrame(Ref(b)), Ref(c));
    EXPECT_FALSE(fDataBase->IsValidUID(third));

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // A single Undo must reverse both the text move and the link. The story of c is looked up
    // afresh afterwards.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(TextOf(story), U16("First\r"));
    EXPECT_EQ(TextOf(StoryOf(c)), U16("Third\r"));
    EXPECT_EQ(NextThreadedFrame(Ref(b)), UIDRef());
}

TEST_F(TextFrameThreads, AThreadRefusedAfterTheTextMovedTakesTheMoveBack) {
    const UID a = TextFrame(0);
    const UID b = TextFrame(120);
    const UID x = TextFrame(240);
    // Threaded before the insert, so a and b share the one story that receives the text.
    ASSERT_EQ(host::ThreadTextFrames(Ref(a), b), kSuccess);
    ASSERT_EQ(Insert(Story(fDocument, StoryOf(a)).get(), 0, "Shared"), kSuccess);
    // b shows text and is threaded already: its text moves onto x's story, then the thread is refused.
    UID from = x;
    UID to = b;
    EXPECT_EQ(ThreadTextFrames(fDataBase, &from, &to), kFrameThreadedAlreadyError);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFrameThreadedAlreadyError);
    // The global error code outlives the call, so it is reset before the remaining checks.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(TextOf(StoryOf(a)), U16("Shared\r"));
    // Only the closing return is left in x, which shows that the moved text did not stay behind.
    EXPECT_EQ(TextOf(StoryOf(x)), U16("\r"));
    EXPECT_EQ(NextThreadedFrame(Ref(x)), UIDRef());

    // An invalid or null argument returns plain 1, unlike the refused thread above, which returns
    // its error code.
    UID none = kInvalidUID;
    EXPECT_EQ(ThreadTextFrames(fDataBase, &from, &none), 1);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(ThreadTextFrames(fDataBase, nullptr, &to), 1);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
} // namespace
