// Text frames with columns and insets, threads, text on a path and anchored items in the host: what
// their interfaces answer, the areas the composer gets, the commands' refusals, undo, and their life in
// the document file.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "DocumentStates.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "IAnchoredObjectData.h"
#include "IAnchoredObjectUtils.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDuplicateCmdUtils.h"
#include "IFrameList.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IInlineUtils.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IPageItemTypeUtils.h"
#include "IStoryList.h"
#include "ITextColumnFrame.h"
#include "ITextOnPathData.h"
#include "ITextOnPathFrame.h"
#include "ITextUtils.h"
#include "TempFolder.h"
#include "TextBuilding.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;

// Fixture that starts the host with the test module and gives each test a fresh, unsaved document.
// Its helpers walk from a frame's UID to the interfaces behind it: the frame's graphic data names
// its multi-column item, that item names its columns, and the story's frame list names the columns
// back. Tests compare whole dumps of the document before and after a command, so a side effect
// outside the property under test also shows.
class TextFlow : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Flow", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
    }

    // Looks the interface up by the default ID of T and gives null for an invalid UID or one the
    // database does not know. Thanks to that check, lookups can be chained: Text() on a frame
    // without text passes an invalid UID on to here and comes back null.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(uid.IsValid() && fDataBase->IsValidUID(uid)
                                   ? static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID))
                                   : nullptr);
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }

    // A text frame made as its own undo step.
    UID TextFrame(const PMRect& bounds, UID story = kInvalidUID) {
        // The sequence makes everything AddTextFrame does one undo step. Left at kInvalidUID,
        // `story` gives the frame a new story of its own; a valid UID makes the frame show that
        // existing story.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        const UID frame = host::AddTextFrame(Spread(), bounds, kInvalidUID, story);
        CmdUtils::EndCommandSequence(sequence);
        return frame;
    }
    // Gives the UID of the multi-column item inside the frame, not that of a column or of the
    // story. It is invalid when the item has no graphic frame data.
    UID Content(UID frame) const {
        InterfacePtr<IGraphicFrameData> data = At<IGraphicFrameData>(frame);
        return data ? data->GetTextContentUID() : kInvalidUID;
    }
    InterfacePtr<IMultiColumnTextFrame> Text(UID frame) const {
        return At<IMultiColumnTextFrame>(Content(frame));
    }
    UID StoryOf(UID frame) const { return host::GetTextFrameStory(fDataBase, frame); }
    // The frame-list entries of the story, each as the frame that holds it.
    std::vector<UID> FramesOfEntries(UID story) const {
        // A frame appears once for each of its columns, because the list's entries are columns: a
        // frame with two columns gives its UID twice in a row.
        std::vector<UID> frames;
        InterfacePtr<ITextModel> model = Story(fDocument, story);
        InterfacePtr<IFrameList> list(model->QueryFrameList());
        // The list is tested on each turn because a story shown in no frame has no frame list; the
        // result is then empty.
        for (int32 i = 0; list && i < list->GetFrameCount(); ++i)
            frames.push_back(At<ITextColumnFrame>(list->GetNthFrameUID(i))->GetGraphicFrameUID());
        return frames;
    }
    // The dump's lines of the text areas the composer gets (`column …` and `path …`).
    Lines AreaLines() const {
        Lines areas;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // that does not search the rest of a long line.
        for (const std::string& line : host::DocumentFile::Dump(fDocument))
            if (line.rfind("column ", 0) == 0 || line.rfind("path ", 0) == 0)
                areas.push_back(line);
        return areas;
    }
    // Looks in the strand of owned items for the item anchored at the character `at`. For an
    // anchored frame this is the wrapper around it, not the frame itself.
    static UID WrapperAt(ITextModel* story, TextIndex at) {
        InterfacePtr<IOwnedItemStrand> owned(
            static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        return owned ? owned->GetOwnedUID(at) : kInvalidUID;
    }
    // Takes back one step of this document. An open sequence counts as one step once it has ended,
    // so the number of calls must match the number of sequences and single commands.
    ErrorCode Undo() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        return processor->Undo(fDataBase);
    }
    std::string SaveText(const std::string& name) {
        const std::string path = fRoaming.Path() + "/" + name;
        std::string problem;
        // EXPECT and not ASSERT, because an ASSERT returns from the function without a value and
        // so cannot stand in one that returns a string.
        EXPECT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
        return ReadWholeFile(path);
    }

    // Both pointers belong together. ExpectUndoRedoAndReopen gets the address of fDocument and can
    // put the reopened document there, but it does not touch fDataBase; a test that goes on
    // afterwards must fetch fDataBase again first.
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// Builds one item of each kind and asks every question of each, so a wrong yes shows as well as a
// missing one. Only the path with text answers yes to two of them: it is a graphic frame and a
// text on a path.
TEST_F(TextFlow, ThePageItemTypeUtilityTellsEachKindOfItem) {
    const UID textFrame = TextFrame(PMRect{0, 0, 100, 100});
    const UID empty = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});
    const UID path = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});
    ASSERT_TRUE(host::AddTextOnPath(Ref(path)).IsValid());
    const UID group = host::AddPageItem(Spread(), kGroupItemBoss, PMRect{0, 0, 20, 20});
    InterfacePtr<ITextModel> story = Story(fDocument, StoryOf(textFrame));
    // The story is empty, so the anchor character goes in at 0 and pushes the closing character to
    // 1. The wrapper can then be read back at 0.
    const UID anchored = host::AnchorNewFrame(story.get(), 0, PMRect{0, 0, 5, 5});
    const UID wrapper = WrapperAt(story.get(), 0);
    // A frame becomes a graphic frame when it holds something other than text.
    const UID holding = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});
    // The parent here is the frame and not the spread, which puts the new item inside it.
    host::AddPageItem(Ref(holding), kSplineItemBoss, PMRect{5, 5, 10, 10});

    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    ASSERT_NE(types, nullptr);
    struct Case {
        const char* name;
        UIDRef item;
        bool text, graphic, group, isInline, onPath;
    };
    // The wrapper is the inline item, while the frame inside it is judged by its own content: it
    // is empty and answers no to everything. The last two rows make sure that a reference to
    // nothing gets a plain no.
    const Case cases[] = {
        {"text frame", Ref(textFrame), true, false, false, false, false},
        {"empty frame", Ref(empty), false, false, false, false, false},
        {"frame holding an item", Ref(holding), false, true, false, false, false},
        {"path with text", Ref(path), false, true, false, false, true},
        {"group", Ref(group), false, false, true, false, false},
        {"inline wrapper", Ref(wrapper), false, false, false, true, false},
        {"anchored frame", Ref(anchored), false, false, false, false, false},
        {"multi-column item", Ref(Content(textFrame)), false, false, false, false, false},
        {"invalid reference", UIDRef(), false, false, false, false, false},
        {"a UID no object has", Ref(UID(99999)), false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing with kFalse turns the answer into a bool, so any value other than kFalse
        // counts as yes and both sides of the check have the same type.
        EXPECT_EQ(types->IsTextFrame(c.item) != kFalse, c.text);
        EXPECT_EQ(types->IsGraphicFrame(c.item) != kFalse, c.graphic);
        EXPECT_EQ(types->IsGroup(c.item) != kFalse, c.group);
        EXPECT_EQ(types->IsInline(c.item) != kFalse, c.isInline);
        EXPECT_EQ(types->IsTextOnPath(c.item) != kFalse, c.onPath);
    }
}

// The two questions differ for a text frame in which no text arrives: it is still a frame with
// text, but it shows none. This happens with an empty story and with the tail of a thread whose
// text ends earlier.
TEST_F(TextFlow, TheFrameTextTestsTellAFrameWithTextFromOneShowingIt) {
    const UID shows = TextFrame(PMRect{0, 0, 200, 200});
    ASSERT_EQ(Insert(Story(fDocument, StoryOf(shows)).get(), 0, "Some"), kSuccess);
    // An empty story still has its closing character, so this case also pins down that the closing
    // character alone does not count as text shown.
    const UID emptyStory = TextFrame(PMRect{0, 300, 200, 500});
    // The short text stays in the head of the thread: the tail frame shows none of it.
    const UID head = TextFrame(PMRect{300, 0, 500, 200});
    const UID tail = TextFrame(PMRect{300, 300, 500, 500});
    // Threading comes before the insert: the tail's own story must still be empty to be joined,
    // and from here on both frames share the story of the head.
    ASSERT_EQ(host::ThreadTextFrames(Ref(head), tail), kSuccess);
    ASSERT_EQ(Insert(Story(fDocument, StoryOf(head)).get(), 0, "Short"), kSuccess);
    const UID graphic = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});

    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    ASSERT_NE(types, nullptr);
    struct Case {
        const char* name;
        UIDRef item;
        bool withText, showing;
    };
    const Case cases[] = {
        {"text frame with text", Ref(shows), true, true},
        {"text frame of an empty story", Ref(emptyStory), true, false},
        {"head of a thread", Ref(head), true, true},
        {"tail the text does not reach", Ref(tail), true, false},
        {"graphic frame", Ref(graphic), false, false},
        {"multi-column item", Ref(Content(shows)), false, false},
        {"invalid reference", UIDRef(), false, false},
        {"a UID no object has", Ref(UID(99999)), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(types->IsFrameWithText(c.item) != kFalse, c.withText);
        EXPECT_EQ(types->IsFrameShowingText(c.item) != kFalse, c.showing);
    }
}

// Changes the options twice, first to three columns with insets and then to two without, and
// follows the column list, the composer's areas and the undo states through both.
TEST_F(TextFlow, ColumnsAndInsetsCutTheFrameIntoTextAreasAndFollowUndo) {
    const UID frame = TextFrame(PMRect{100, 100, 300, 300});
    const UID story = StoryOf(frame);
    InterfacePtr<IMultiColumnTextFrame> text = Text(frame);
    ASSERT_EQ(text->GetColumnCount(), 1);
    // Kept to show that more columns are added behind the first one, which keeps its UID. Anything
    // that refers to the first column stays valid across the change.
    const UID firstColumn = text->GetFirstColumnUID();
    InterfacePtr<ITextColumnFrame> columnFrame = At<ITextColumnFrame>(firstColumn);
    ASSERT_NE(columnFrame, nullptr);
    EXPECT_EQ(columnFrame->GetGraphicFrameUID(), frame);
    const Lines before = DumpWithoutRoot(fDocument);

    // The areas below show the order of the insets: top 5, left 10, bottom 15, right 20. The frame
    // is 200 high, so the text runs from 5 to 200 - 15 = 185.
    ASSERT_EQ(host::SetTextFrameOptions(Ref(frame), 3, 10, TextInsets{5, 10, 15, 20}), kSuccess);
    EXPECT_EQ(text->GetColumnCount(), 3);
    EXPECT_EQ(text->GetFirstColumnUID(), firstColumn);
    EXPECT_EQ(text->GetGutter(), 10);
    EXPECT_EQ(text->GetInsets(), (TextInsets{5, 10, 15, 20}));
    EXPECT_EQ(text->GetFirstFrameIndex(), 0);
    EXPECT_EQ(text->GetLastFrameIndex(), 2);
    // 200 wide less 10 and 20 of insets leaves 170: three columns of 50 with two gutters of 10.
    const std::string s = std::to_string(story.Get()) + " ";
    const std::string f = " frame " + std::to_string(frame.Get());
    // Asks the item on each call instead of keeping the UIDs, since the set of columns changes
    // again below.
    auto column = [&](int32 i) { return std::to_string(text->GetNthColumnUID(i).Get()); };
    // Areas are in the frame's own coordinates: the frame lies at 100,100 on the spread, yet its
    // first column starts at 10,5. Each next column starts 50 + 10 further on, at 70 and 130, and
    // the last ends at 200 - 20 = 180.
    EXPECT_EQ(AreaLines(), (Lines{"column " + s + "0 " + column(0) + f + " area 10 5 60 185",
                                  "column " + s + "1 " + column(1) + f + " area 70 5 120 185",
                                  "column " + s + "2 " + column(2) + f + " area 130 5 180 185"}));
    const Lines three = DumpWithoutRoot(fDocument);

    // The command takes the multi-column item as well as the frame around it. With no gutter and
    // no insets, the two columns are 200 / 2 = 100 wide, so the second reaches from 100 to 200.
    ASSERT_EQ(host::SetTextFrameOptions(Ref(Content(frame)), 2, 0, TextInsets{}), kSuccess);
    EXPECT_EQ(text->GetColumnCount(), 2);
    InterfacePtr<IFrameList> frames(text->QueryFrameList());
    ASSERT_NE(frames, nullptr);
    // Going from three columns to two must also take the third one out of the story's frame list;
    // an entry left behind would name a column that is gone.
    EXPECT_EQ(frames->GetFrameCount(), 2);
    EXPECT_EQ(AreaLines().at(1), "column " + s + "1 " + column(1) + f + " area 100 0 200 200");

    // The states go in oldest first, with one undo step between neighbours. That holds because
    // each call of SetTextFrameOptions is a single step.
    ExpectUndoRedoAndReopen(&fDocument, {before, three, DumpWithoutRoot(fDocument)},
                            fRoaming.Path() + "/columns.dtpdoc");
}

// All cases run on the same frame. Comparing the dump after each one shows that the refusal came
// before any change, and it also keeps one case from spoiling the next.
TEST_F(TextFlow, SettingsThatGiveNoAreaAreRefusedAndChangeNothing) {
    const UID frame = TextFrame(PMRect{0, 0, 100, 100});
    const Lines before = DumpWithoutRoot(fDocument);
    // Every ordered comparison with a NaN is false, so a test such as "less than 0" lets it
    // through. The NaN and infinity cases make sure that the command asks for a finite number as
    // well.
    const PMReal nan = std::numeric_limits<PMReal>::quiet_NaN();
    const PMReal infinity = std::numeric_limits<PMReal>::infinity();
    struct Case {
        const char* name;
        int32 columns;
        PMReal gutter;
        TextInsets insets;
    };
    // By the order top, left, bottom, right, the negative inset is the left one and the infinite
    // inset the bottom one.
    const Case cases[] = {
        {"no column", 0, 0, {}},
        {"negative columns", -2, 0, {}},
        {"too many columns", 101, 0, {}},
        {"negative gutter", 2, -1, {}},
        {"gutter no number", 2, nan, {}},
        {"negative inset", 1, 0, {0, -1, 0, 0}},
        {"infinite inset", 1, 0, {0, 0, infinity, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::SetTextFrameOptions(Ref(frame), c.columns, c.gutter, c.insets),
                  kBadFrameOptionsError);
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
    const UID empty = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});
    // An empty frame has no text content to set options on. Only the failure is checked, not which
    // error it gives.
    EXPECT_NE(host::SetTextFrameOptions(Ref(empty), 2, 0, TextInsets{}), kSuccess) << "no text frame";
}

TEST_F(TextFlow, AStoryThreadedOverThreeTwoColumnFramesListsTheirColumnsInOrder) {
    std::vector<UID> frames;
    for (int32 i = 0; i < 3; ++i) {
        // The frames stand below each other with a gap of 50: 0 to 200, 250 to 450 and 500 to 700.
        frames.push_back(TextFrame(PMRect{0, 250.0 * i, 200, 250.0 * i + 200}));
        ASSERT_EQ(host::SetTextFrameOptions(Ref(frames.back()), 2, 10, TextInsets{}), kSuccess);
    }
    // The three story UIDs are read before any threading. Afterwards all frames answer with the
    // first story, and the UIDs of the two that vanished could no longer be asked for.
    const UID story = StoryOf(frames[0]);
    const UID second = StoryOf(frames[1]);
    const UID third = StoryOf(frames[2]);
    const Lines alone = DumpWithoutRoot(fDocument);
    // The third joins first, after the first frame; the second then goes between them.
    ASSERT_EQ(host::ThreadTextFrames(Ref(frames[0]), frames[2]), kSuccess);
    const Lines two = DumpWithoutRoot(fDocument);
    // The first frame already leads on to the third, so this one is put in between. The third
    // frame's columns move from entries 2 and 3 to 4 and 5.
    ASSERT_EQ(host::ThreadTextFrames(Ref(frames[0]), frames[1]), kSuccess);

    EXPECT_EQ(FramesOfEntries(story),
              (std::vector<UID>{frames[0], frames[0], frames[1], frames[1], frames[2], frames[2]}));
    for (UID frame : frames)
        EXPECT_EQ(StoryOf(frame), story);
    // A joined frame's old, empty story is deleted and also leaves the document's story list.
    EXPECT_FALSE(fDataBase->IsValidUID(second));
    EXPECT_FALSE(fDataBase->IsValidUID(third));
    InterfacePtr<IStoryList> stories(fDocument, UseDefaultIID());
    EXPECT_EQ(stories->GetStoryIndex(second), -1);
    // Two columns for each frame make entries 0 to 5: the second frame starts at 2 and the third
    // ends at 5.
    EXPECT_EQ(Text(frames[1])->GetFirstFrameIndex(), 2);
    EXPECT_EQ(Text(frames[2])->GetLastFrameIndex(), 5);

    ExpectUndoRedoAndReopen(&fDocument, {alone, two, DumpWithoutRoot(fDocument)},
                            fRoaming.Path() + "/threads.dtpdoc");
}

// Starts from a thread of a and b, a free frame c, and a frame d whose story holds text. Each case
// must give its own error and leave the document as it was.
TEST_F(TextFlow, AThreadThatWouldLoopOrTakeAThreadedFrameOrLoseTextIsRefused) {
    const UID a = TextFrame(PMRect{0, 0, 100, 100});
    const UID b = TextFrame(PMRect{0, 120, 100, 220});
    const UID c = TextFrame(PMRect{0, 240, 100, 340});
    const UID d = TextFrame(PMRect{0, 360, 100, 460});
    ASSERT_EQ(host::ThreadTextFrames(Ref(a), b), kSuccess);
    ASSERT_EQ(Insert(Story(fDocument, StoryOf(d)).get(), 0, "kept"), kSuccess);
    const Lines before = DumpWithoutRoot(fDocument);
    struct Case {
        const char* name;
        UID first, second;
        ErrorCode error;
    };
    // From b to a closes a circle because a already leads to b. Frame b cannot follow c because it
    // already follows a. That a already leads on to b is no obstacle in the last case, since a
    // frame may be put in the middle of a thread; what stands in the way is the text in d.
    const Case cases[] = {
        {"back to the thread's start", b, a, kThreadWouldLoopError},
        {"a frame onto itself", a, a, kThreadWouldLoopError},
        {"a frame threaded already", c, b, kFrameThreadedAlreadyError},
        {"a frame whose story holds text", a, d, kThreadedStoryHoldsTextError},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(host::ThreadTextFrames(Ref(k.first), k.second), k.error);
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
    const UID empty = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 20, 20});
    EXPECT_NE(host::ThreadTextFrames(Ref(a), empty), kSuccess);
}

TEST_F(TextFlow, JoiningMovesTheSecondStorysTextOnAsParagraphsOfItsOwn) {
    const UID first = TextFrame(PMRect{0, 0, 100, 100});
    const UID second = TextFrame(PMRect{0, 120, 100, 220});
    // With their closing characters the stories are "One\r", 4 long, and "Two\rThree\r", 10 long.
    // The lengths checked after the undo are these.
    InterfacePtr<ITextModel> into = Story(fDocument, StoryOf(first));
    InterfacePtr<ITextModel> from = Story(fDocument, StoryOf(second));
    ASSERT_EQ(Insert(into.get(), 0, "One"), kSuccess);
    ASSERT_EQ(Insert(from.get(), 0, "Two\rThree"), kSuccess);
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    // A story cannot be joined to itself, and this shows already when the command is asked for:
    // there is none.
    EXPECT_EQ(utils->QueryJoinStoriesCommand(GetUIDRef(into.get()), GetUIDRef(into.get()), 0), nullptr);
    ASSERT_EQ(Process(utils->QueryJoinStoriesCommand(GetUIDRef(from.get()), GetUIDRef(into.get()), 0)),
              kSuccess);
    WideString text;
    into->CopyText(0, into->TotalLength(), &text);
    // The joined text is 4 + 10 = 14 long. The paragraph end after "One" keeps "Two" from running
    // into it, and the emptied story stays alive with only its closing character.
    EXPECT_EQ(text.GetUTF16(), U16("One\rTwo\rThree\r"));
    EXPECT_EQ(from->TotalLength(), 1);
    // One undo puts both stories back, so the move out of the one and into the other is a single
    // step.
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(into->TotalLength(), 4);
    EXPECT_EQ(from->TotalLength(), 10);

    // A table stays in its story: the join is refused whole.
    ASSERT_TRUE(host::AddTable(from.get(), 0, 1, 1).IsValid());
    EXPECT_EQ(Process(utils->QueryJoinStoriesCommand(GetUIDRef(from.get()), GetUIDRef(into.get()), 0)),
              kTextRangeHoldsObjectError);
    EXPECT_EQ(into->TotalLength(), 4);
}

TEST_F(TextFlow, TextOnAPathIsAFrameListEntryOfItsStory) {
    // The bounds are 100 wide and 20 high. The area line below gives them as 0 0 100 20, again in
    // the item's own coordinates and not at 10,10.
    const UID path = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{10, 10, 110, 30});
    // The interface is there before the path has any text, so its presence says nothing;
    // HasTextFrame has to be asked. The same pointer is used again below and must see the text
    // once it is added.
    InterfacePtr<ITextOnPathData> data = At<ITextOnPathData>(path);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->HasTextFrame());
    EXPECT_FALSE(data->GetTextOnPathUID().IsValid());

    const UID item = host::AddTextOnPath(Ref(path));
    ASSERT_TRUE(item.IsValid());
    EXPECT_TRUE(data->HasTextFrame());
    EXPECT_EQ(data->GetTextOnPathUID(), item);
    InterfacePtr<ITextOnPathFrame> text(data->QueryTextFrame());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPathUID(), path);
    InterfacePtr<ITextModel> story(text->QueryTextModel());
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(GetUID(story.get()), data->GetStoryUID());
    InterfacePtr<IFrameList> frames(text->QueryFrameList());
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->GetNthFrameUID(0), item);
    // The text item answers the column interface too. That lets code walking a frame list treat a
    // path's entry like a column and get from it to the page item that shows it.
    InterfacePtr<ITextColumnFrame> owner = At<ITextColumnFrame>(item);
    EXPECT_EQ(owner->GetGraphicFrameUID(), path);
    EXPECT_EQ(AreaLines(), (Lines{"path " + std::to_string(GetUID(story.get()).Get()) + " 0 " +
                                  std::to_string(item.Get()) + " frame " + std::to_string(path.Get()) +
                                  " area 0 0 100 20"}));

    // A refusal comes back as an invalid UID, not as an error code.
    EXPECT_FALSE(host::AddTextOnPath(Ref(path)).IsValid()) << "a path carries one text";
    const UID frame = TextFrame(PMRect{0, 0, 50, 50});
    EXPECT_FALSE(host::AddTextOnPath(Ref(frame)).IsValid()) << "a text frame is no path";
}

// Checks the chain from text to item in both directions: the character at the anchor owns a
// wrapper, the wrapper holds the frame, and from the frame the way leads back to the text frame
// that shows the anchor. After that come the edits that must not break this chain.
TEST_F(TextFlow, AnAnchoredFrameIsHeldByItsWrapperAndOwnedByTheFrameOfItsAnchor) {
    const UID frame = TextFrame(PMRect{0, 0, 200, 200});
    InterfacePtr<ITextModel> story = Story(fDocument, StoryOf(frame));
    ASSERT_EQ(Insert(story.get(), 0, "Text"), kSuccess);
    const Lines before = DumpWithoutRoot(fDocument);
    EXPECT_FALSE(host::AnchorNewFrame(story.get(), 6, PMRect()).IsValid()) << "past the story's own thread";

    // The sequence makes the new character, the wrapper and the frame go and come back together in
    // one undo step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UID anchored = host::AnchorNewFrame(story.get(), 2, PMRect{0, 0, 12, 12});
    CmdUtils::EndCommandSequence(sequence);
    ASSERT_TRUE(anchored.IsValid());
    // The text is now "Te", the anchor character, "xt" and the closing character: 6 long instead
    // of 5.
    EXPECT_EQ(story->GetChar(2), kTextChar_ObjectReplacement);
    const UID wrapper = WrapperAt(story.get(), 2);
    EXPECT_EQ(At<IHierarchy>(anchored)->GetParentUID(), wrapper) << "its wrapper holds it";
    EXPECT_FALSE(At<IHierarchy>(anchored)->GetSpreadUID().IsValid()) << "it lies in no spread";
    InterfacePtr<IAnchoredObjectData> anchor = At<IAnchoredObjectData>(wrapper);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetStoryUID(), GetUID(story.get()));
    EXPECT_EQ(anchor->GetAnchorPosition(), 2);
    EXPECT_EQ(anchor->GetAnchoredItemUID(), anchored);

    InterfacePtr<IInlineUtils> inlines(UtilsBoss::QueryUtils<IInlineUtils>());
    // The lookup goes only from the wrapper inwards. Asked about the frame itself, it gives an
    // empty reference and not the frame again.
    EXPECT_EQ(inlines->GetPageItem(Ref(wrapper)), Ref(anchored));
    EXPECT_EQ(inlines->GetPageItem(Ref(anchored)), UIDRef());
    InterfacePtr<IAnchoredObjectUtils> owners(UtilsBoss::QueryUtils<IAnchoredObjectUtils>());
    EXPECT_TRUE(owners->IsAnchoredObject(Ref(anchored)));
    EXPECT_FALSE(owners->IsAnchoredObject(Ref(frame)));
    EXPECT_EQ(owners->GetAnchoredObjectOwner(Ref(anchored)), Ref(frame));
    EXPECT_EQ(owners->GetAnchoredObjectOwner(Ref(frame)), UIDRef());

    // Its character goes only with it: a delete over it is refused.
    EXPECT_EQ(Delete(story.get(), 1, 2), kTextRangeHoldsObjectError);
    // The refused delete over 1 and 2 left no step behind, so only two states lie in the undo
    // history handed on here.
    const Lines anchoredState = DumpWithoutRoot(fDocument);
    ExpectUndoRedoAndReopen(&fDocument, {before, anchoredState}, fRoaming.Path() + "/anchored.dtpdoc");
    // The document may be a reopened one from here on. Lookups through the old database would miss
    // it, and `story` is fetched again below for the same reason.
    fDataBase = GetDataBase(fDocument);

    // Layout commands leave it at its anchor: duplicating or grouping it is refused and changes nothing.
    InterfacePtr<IDuplicateCmdUtils> utils(UtilsBoss::QueryUtils<IDuplicateCmdUtils>());
    InterfacePtr<ICommand> duplicate(
        utils->CreateDuplicateCommand(UIDList(Ref(anchored)), PMPoint(), kInvalidUID, kTrue));
    EXPECT_NE(CmdUtils::ProcessCommand(duplicate.get()), kSuccess);
    InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
    group->SetItemList(UIDList(Ref(anchored)));
    EXPECT_NE(CmdUtils::ProcessCommand(group.get()), kSuccess);
    // The two refused commands can leave the session's error code set. It is cleared so that the
    // deletion below is judged on its own.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(DumpWithoutRoot(fDocument), anchoredState);

    // Deleting it takes its anchor along: the character and the wrapper go, the text closes up.
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(Ref(anchored)));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    story = Story(fDocument, StoryOf(frame));
    EXPECT_FALSE(fDataBase->IsValidUID(anchored));
    EXPECT_FALSE(fDataBase->IsValidUID(wrapper));
    EXPECT_EQ(story->TotalLength(), 5) << "\"Text\" and the end of the story";
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
}

// A file whose frames, frame lists, text on paths or anchors disagree is refused with the place of the
// fault.
TEST_F(TextFlow, AFileWhoseTextFlowDisagreesIsRefused) {
    const UID first = TextFrame(PMRect{0, 0, 100, 100});    // 22, content 23, story 24, column 25
    const UID second = TextFrame(PMRect{0, 120, 100, 220}); // 26, content 27, story 28, column 29
    // The cases below name objects by number in the file's text. If a new document ever hands out
    // other UIDs, the test stops here instead of damaging the wrong object.
    ASSERT_EQ(first.Get(), 22u);
    ASSERT_EQ(second.Get(), 26u);
    // Saved once; each case then damages its own copy of this text in one place.
    const std::string good = SaveText("flow.dtpdoc");
    struct Case {
        const char* from;
        const char* to;
        const char* reason;
    };
    // The first three cases spoil the thread itself: the same column twice, a column of the other
    // story, and 22, which is a frame and no column. The emptied list leaves column 29 naming a
    // story that does not list it. The column counts fail once by range and once against the
    // columns really there.
    const Case cases[] = {
        {"\"frames\":[25]", "\"frames\":[25,25]", "is listed twice: the thread would loop"},
        {"\"frames\":[25]", "\"frames\":[25,29]", "object 29 shows another story"},
        {"\"frames\":[25]", "\"frames\":[25,22]", "object 22 is no column"},
        {"\"frames\":[29]", "\"frames\":[]", "does not hold"},
        {"\"columns\":1", "\"columns\":0", "columns lie from 1"},
        {"\"columns\":1", "\"columns\":2", "the item holds 1 columns"},
        // An inset of 0 is left out of the file.
        {"\"gutter\":12}", "\"gutter\":12,\"insetLeft\":-3.0}", "none of them negative"},
        {"\"gutter\":12", "\"gutter\":-12.0", "none of them negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        std::string text = good;
        const size_t at = text.find(c.from);
        // Without this check, a change in how the file is written would leave the text undamaged.
        // Only the first match is replaced, so the damage for the column count and gutter lands on
        // a single item.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        const std::string damaged = fRoaming.Path() + "/damaged.dtpdoc";
        WriteWholeFile(damaged, text);
        Lines lines;
        std::string problem;
        EXPECT_FALSE(host::DocumentFile::DumpFile(IDFile(damaged), &lines, &problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}
} // namespace

// The usual order is turned round: the story exists first with no frame, then two frames are put
// on it, all in one step. Undo must remove the lot and redo must rebuild the frame list in the
// same order.
TEST_F(TextFlow, AStoryMadeBeforeItsFramesInOneStepKeepsThemAcrossUndoAndRedo) {
    TextFrame(PMRect{300, 36, 500, 136});
    const Lines before = DumpWithoutRoot(fDocument);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UID story = host::NewStory(fDocument, WideString(std::u16string(u"Shown in two frames")));
    const UID first = host::AddTextFrame(Spread(), PMRect{36, 36, 236, 136}, kInvalidUID, story);
    // This frame starts with an empty story of its own, which disappears again when it is threaded
    // behind the first, still within the same step.
    const UID second = host::AddTextFrame(Spread(), PMRect{36, 236, 236, 336});
    ASSERT_EQ(host::ThreadTextFrames(Ref(first), second), kSuccess);
    CmdUtils::EndCommandSequence(sequence);
    ASSERT_EQ(FramesOfEntries(story), (std::vector<UID>{first, second}));
    ExpectUndoRedoAndReopen(&fDocument, {before, DumpWithoutRoot(fDocument)},
                            fRoaming.Path() + "/made.dtpdoc");
    fDataBase = GetDataBase(fDocument);
    // The UIDs are stored in the file, so those taken before the reopening still name the same
    // frames.
    EXPECT_EQ(FramesOfEntries(story), (std::vector<UID>{first, second}));
}
