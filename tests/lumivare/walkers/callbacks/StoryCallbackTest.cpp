// The story processor base: how it joins attribute runs into links and closes them at thread ends,
// ranges that are empty, end inside a link or outlive the story, the cancel flag, and the progress it
// computes over very long documents. The frame processor base: what it reads, skips, counts and hands
// back.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IHierarchy.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/LVTRFrameCallback.h"
#include "walkers/callbacks/LVTRStoryCallback.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Runs small recording subclasses through the story and frame processor bases and compares what
// they were offered with what the text or frame holds. The story base turns attribute runs into
// links, sets the link's position and calls ProcessLink; the recorder copies each one into this
// value, where the third number is 1 if the link reaches the end of its text thread. Ranges and
// frame references go in by address and are checked afterwards too. Progress is tested by writing
// the bases' counters directly, which avoids building huge documents.
struct Link {
    int32 start;
    int32 length;
    int32 atThreadEnd;
    friend bool operator==(const Link& a, const Link& b) {
        return a.start == b.start && a.length == b.length && a.atThreadEnd == b.atThreadEnd;
    }
};
// GoogleTest finds this operator through the type's namespace and uses it to print readable links
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Link& link) {
    return out << "{" << link.start << ", " << link.length << ", " << link.atThreadEnd << "}";
}

// Takes every data tag for a link and writes down what it is offered.
class ScanRecorder : public LVTRStoryCallback {
public:
    // Answering 1 lets the scan go on to the links. The call is logged so that tests can see that
    // begin and end come exactly once, even when a scan is cut short.
    int16 BeginStory(ITextModel*, int32*, int32*) override {
        fCalls.push_back("begin");
        return 1;
    }
    int32 EndStory(ITextModel*) override {
        fCalls.push_back("end");
        return 0;
    }
    // Accepting every tag, whatever its owner or bytes, leaves the joining and closing of runs as
    // the one thing under test. It is also why the tests can tag with a plain "a" that is no
    // encoded link.
    int16 IsLinkStart(ITextModel*, IDataTagAttr*) override { return 1; }
    // The base has set the link fields by the time it calls this. They are recorded before the
    // hook runs, since the hook may delete text or cancel the scan. Links and frames are appended
    // together, so equal indexes belong to the same link.
    int32 ProcessLink(ITextModel* model) override {
        fLinks.push_back({linkStart, linkLength, linkAtThreadEnd});
        fFrames.push_back(GetLinkFrame());
        if (fOnLink)
            fOnLink(model);
        return 0;
    }

    // The progress state, as a test sets and reads it.
    void ShowProgressSilently(int32 newTotal) {
        showProgress = 1;
        total = newTotal;
    }
    // Returned by reference so that a test can place the scan deep inside an imagined document.
    int32& Done() { return done; }
    int32 Percent() const { return percent; }
    int32 LastPercent() const { return lastPercent; }
    int16*& Cancel() { return cancelFlag; }

    std::vector<std::string> fCalls;
    std::vector<Link> fLinks;
    std::vector<UIDRef> fFrames;
    std::function<void(ITextModel*)> fOnLink;
};

// The members are public because the case lambdas reach them through a StoryCallbackBase pointer,
// which protected access would refuse even from a derived test.
class StoryCallbackBase : public InProgramLumivare {
public:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    InterfacePtr<ITextModel> FramedStory(const std::string& text) {
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 200, 200});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        Insert(story.get(), 0, text);
        return story;
    }
    // The start of the thread of cell (0, column) of the story's first table.
    int32 CellStart(ITextModel* story, int32 column) {
        // A cell's text is a thread of its own inside the story. Its start moves when text is
        // inserted before it, so the answer is good only until the next such insertion. The story
        // must already have a table.
        InterfacePtr<ITableModel> table(
            static_cast<ITableModel*>(fDataBase->Instantiate(story->GetNthTableUID(0), IID_ITABLEMODEL)));
        InterfacePtr<ITextStoryThread> thread(
            table->QueryTextStoryThread(table->GetGridID(GridAddress(0, column))));
        return thread->GetTextStart(nullptr);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// Each case pairs a tagging of the text with the exact links expected from it. A changed font
// splits runs without ending a link, a different tag or the end of a thread does end it, and the
// end of the range closes whatever is open.
TEST_F(StoryCallbackBase, JoinsRunsIntoLinksAndClosesThemAtThreadEnds) {
    struct Case {
        const char* label;
        std::string text;
        // Tags the story and answers the range to scan (start, length) and the links expected.
        std::function<void(StoryCallbackBase*, ITextModel*, int32*, int32*, std::vector<Link>*)> build;
    };
    const Case cases[] = {
        {"split by a font change", "Hello world",
         [](StoryCallbackBase*, ITextModel* story, int32* start, int32* length, std::vector<Link>* links) {
             // The size change on positions 2 and 3 cuts the tagged text into three runs, 0 to 1,
             // 2 to 3 and 4, which must come back as one link of length 5.
             Tag(story, 0, 5, "Tessaro", 1, "a");
             ApplyPointSize(story, 2, 2, 14);
             *start = 0;
             *length = 11;
             *links = {{0, 5, 0}};
         }},
        {"two links that touch", "Hello world",
         [](StoryCallbackBase*, ITextModel* story, int32* start, int32* length, std::vector<Link>* links) {
             // The bytes are the same in both tags and just the numbers 1 and 2 differ, which is
             // enough to keep touching links apart.
             Tag(story, 0, 5, "Tessaro", 1, "a");
             Tag(story, 5, 6, "Tessaro", 2, "a");
             *start = 0;
             *length = 11;
             *links = {{0, 5, 0}, {5, 6, 0}};
         }},
        {"at the story's end", "Hello world",
         [](StoryCallbackBase*, ITextModel* story, int32* start, int32* length, std::vector<Link>* links) {
             // The tag takes in the closing character at position 11, while the range ends before
             // it. The link is still reported with its full length of 6 and marked as reaching the
             // thread's end, and the caller's length stays 11.
             Tag(story, 6, 6, "Tessaro", 1, "a");
             *start = 0;
             *length = 11;
             *links = {{6, 6, 1}};
         }},
        {"up to the range's end", "Hello world",
         [](StoryCallbackBase*, ITextModel* story, int32* start, int32* length, std::vector<Link>* links) {
             // The link and the range both end at 5 but the thread goes on, so the last number is
             // 0.
             Tag(story, 0, 5, "Tessaro", 1, "a");
             *start = 0;
             *length = 5;
             *links = {{0, 5, 0}};
         }},
        {"at a cell's end though the next cell starts with its tag", "Intro",
         [](StoryCallbackBase* test, ITextModel* story, int32* start, int32* length,
            std::vector<Link>* links) {
             // A table of one row and two columns goes in after "Intro". The first cell is filled
             // before the second one's start is asked for, because the inserted "A1" pushes the
             // second cell along.
             host::AddTable(story, 5, 1, 2);
             const int32 first = test->CellStart(story, 0);
             Insert(story, first, "A1");
             const int32 second = test->CellStart(story, 1);
             Insert(story, second, "B1");
             // One tag over the first cell's text and end and the start of the next.
             ASSERT_EQ(Tag(story, first, 3, "Tessaro", 3, "a"), kSuccess);
             // Same number and same bytes as in the first cell, so nothing but the thread's end
             // can separate the two. This tag stops short of its own cell's end, hence 0 where the
             // first link has 1.
             ASSERT_EQ(Tag(story, second, 2, "Tessaro", 3, "a"), kSuccess);
             *start = 0;
             *length = story->TotalLength();
             *links = {{first, 3, 1}, {second, 2, 0}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InterfacePtr<ITextModel> story = FramedStory(c.text);
        int32 start = 0;
        int32 length = 0;
        std::vector<Link> expected;
        c.build(this, story.get(), &start, &length, &expected);
        ScanRecorder scan;
        // The range is passed by address and could be changed by the scan. This recorder leaves
        // the text alone, so both values must come back as they went in.
        const int32 wantedStart = start;
        const int32 wantedLength = length;
        const UIDRef noFrame;
        EXPECT_EQ(scan.ProcessStory(story.get(), &start, &length, &noFrame, nullptr), 0);
        EXPECT_EQ(scan.fLinks, expected);
        EXPECT_EQ(start, wantedStart);
        EXPECT_EQ(length, wantedLength);
        EXPECT_EQ(scan.fCalls, (std::vector<std::string>{"begin", "end"}));
    }
}

// The caller passes the same frame both times. For the story laid out in it, the answer is the
// frame's first child, not the frame itself; for the story without a frame, the caller's own
// reference is all there is to fall back on.
TEST_F(StoryCallbackBase, LinkFrameIsTheFrameThatShowsTheLinkElseTheCallersFrame) {
    const UID frame = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 200, 200});
    InterfacePtr<ITextModel> shown = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
    Insert(shown.get(), 0, "Hello world");
    Tag(shown.get(), 6, 5, "Tessaro", 1, "a");
    InterfacePtr<ITextModel> loose =
        Story(fDocument, host::NewStory(fDocument, WideString::FromUTF8("Hello")));
    Tag(loose.get(), 0, 5, "Tessaro", 2, "a");
    InterfacePtr<IHierarchy> node(UIDRef(fDataBase, frame), UseDefaultIID());
    const UIDRef columns(fDataBase, node->GetChildUID(0));
    const UIDRef caller(fDataBase, frame);

    ScanRecorder scan;
    int32 start = 0;
    int32 length = 11;
    scan.ProcessStory(shown.get(), &start, &length, &caller, nullptr);
    // The range variables may be changed by a scan, so they are set anew for the second story.
    start = 0;
    length = 5;
    scan.ProcessStory(loose.get(), &start, &length, &caller, nullptr);
    EXPECT_EQ(scan.fFrames, (std::vector<UIDRef>{columns, caller}));
}

// Position 4 lies inside a tag, so finding no link comes from the zero length and not from
// untagged text. The begin and end hooks still run.
TEST_F(StoryCallbackBase, EmptyRangeAsksOnlyBeginAndEnd) {
    InterfacePtr<ITextModel> story = FramedStory("Hello world");
    Tag(story.get(), 0, 11, "Tessaro", 1, "a");
    ScanRecorder scan;
    int32 start = 4;
    int32 length = 0;
    EXPECT_EQ(scan.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_TRUE(scan.fLinks.empty());
    EXPECT_EQ(scan.fCalls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 0);
}

// The story has 12 units with its closing character, so a range from 6 can hold 6 of them, and
// that is the length handed back in place of 1000. The link stops one unit before the end and is
// therefore not marked as closing the thread.
TEST_F(StoryCallbackBase, RangeIsClippedToItsStory) {
    InterfacePtr<ITextModel> story = FramedStory("Hello world");
    Tag(story.get(), 6, 5, "Tessaro", 1, "a");
    ScanRecorder scan;
    int32 start = 6;
    int32 length = 1000;
    EXPECT_EQ(scan.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_EQ(scan.fLinks, (std::vector<Link>{{6, 5, 0}}));
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 6);
}

// The story starts with 21 units and the range ends at 20. The hook keeps the first link "Hello"
// and the closing character, 6 units in all, so the second tagged stretch is gone and the range's
// end lies far outside the text. The scan must notice this, stop without an error and still call
// EndStory.
TEST_F(StoryCallbackBase, StoryShortenedUnderTheScanEndsIt) {
    InterfacePtr<ITextModel> story = FramedStory("Hello world and more");
    Tag(story.get(), 0, 5, "Tessaro", 1, "a");
    Tag(story.get(), 12, 3, "Tessaro", 2, "a");
    ScanRecorder scan;
    // A processor that deletes text without moving the range's end: the scan runs past the story.
    scan.fOnLink = [](ITextModel* model) { Delete(model, 5, model->TotalLength() - 6); };
    int32 start = 0;
    int32 length = 20;
    EXPECT_EQ(scan.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_EQ(scan.fLinks, (std::vector<Link>{{0, 5, 0}}));
    EXPECT_EQ(scan.fCalls, (std::vector<std::string>{"begin", "end"}));
}

// The flag is raised while the first link is being processed. That link is finished, the second is
// never offered, EndStory runs, and the result is 0, so a cancel is not reported as an error.
TEST_F(StoryCallbackBase, CancelEndsTheScanAfterTheLinkAtHand) {
    InterfacePtr<ITextModel> story = FramedStory("Hello world");
    Tag(story.get(), 0, 5, "Tessaro", 1, "a");
    Tag(story.get(), 6, 5, "Tessaro", 2, "a");
    ScanRecorder scan;
    int16 cancel = 0;
    scan.fOnLink = [&cancel](ITextModel*) { cancel |= 1; };
    int32 start = 0;
    int32 length = 11;
    EXPECT_EQ(scan.ProcessStory(story.get(), &start, &length, nullptr, &cancel), 0);
    EXPECT_EQ(scan.fLinks, (std::vector<Link>{{0, 5, 0}}));
    EXPECT_EQ(scan.fCalls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(StoryCallbackBase, ProgressCountsRangeLengthsAndSurvivesTensOfMillionsOfCharacters) {
    InterfacePtr<ITextModel> story = FramedStory(std::string(1000, 'x'));
    ScanRecorder scan;
    scan.ShowProgressSilently(30000000);
    // Each range of 1,000 characters crosses the next tenth of 30 million; past 21 million characters
    // (done + position) * 100 leaves 32 bits.
    for (int32 tenth = 1; tenth <= 10; ++tenth) {
        SCOPED_TRACE(tenth);
        // Starting 500 characters short makes the range straddle the tenth. For the eighth it runs
        // from 23,999,500 to 24,000,500, and times 100 that is about 2.4 thousand million, more
        // than a signed 32-bit number holds. The last round ends 500 past the total and must still
        // show 100.
        scan.Done() = tenth * 3000000 - 500;
        int32 start = 0;
        int32 length = 1000;
        scan.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
        EXPECT_EQ(scan.LastPercent(), tenth * 10);
        EXPECT_EQ(scan.Done(), tenth * 3000000 + 500);
    }

    // A range that does not start at 0 adds its length.
    scan.Done() = 0;
    // The range ends at position 900, but just 300 characters were scanned, and that is what the
    // counter must grow by.
    int32 start = 600;
    int32 length = 300;
    scan.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
    EXPECT_EQ(scan.Done(), 300);

    ScanRecorder noTotal;
    // With a total of 0 there is nothing to divide by; the progress is taken as complete.
    noTotal.ShowProgressSilently(0);
    start = 0;
    length = 10;
    noTotal.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
    EXPECT_EQ(noTotal.Percent(), 100);
}

// Reads what the base gives it and answers as the test asks.
class FrameRecorder : public LVTRFrameCallback {
public:
    // Changing the base's frame member here stands for a processor that swaps the item it was
    // given. The swap happens only when a test has set a valid replacement.
    int16 AcceptFrame(UIDRef*, int16*) override {
        if (fReplaceWith.GetUID().IsValid())
            frame = fReplaceWith;
        return fAccept;
    }
    // An item without the record arrives as null, and answering 0 for it keeps ProcessLink from
    // being called. The bytes are copied by block size because a record may contain zeros.
    int16 IsLinkData(Ptr data) override {
        fSeen.push_back(data ? std::string(data, TLWGetPtrSize(data)) : "null");
        return data ? 1 : 0;
    }
    int32 ProcessLink() override {
        fProcessed.push_back(linkDataPresent == 1 && linkData ? std::string(linkData, TLWGetPtrSize(linkData))
                                                              : "");
        return 0;
    }
    // An unusual value lets tests tell a result passed on from EndFrame from the plain 0 of a
    // frame that was rejected.
    int32 EndFrame() override { return 9; }

    void ShowProgressSilently(int32 newTotal) {
        showProgress = 1;
        total = newTotal;
    }
    int32 Count() const { return frameCount; }
    int32 LastPercent() const { return lastPercent; }

    int16 fAccept = 1;
    UIDRef fReplaceWith;
    std::vector<std::string> fSeen;
    std::vector<std::string> fProcessed;
};

class FrameCallbackBase : public StoryCallbackBase {
protected:
    UIDRef NewItem() {
        return UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss,
                                                   {10, 10, 50, 50}));
    }
    // Puts raw bytes on an item as a record of the given type. WriteSlugRecord answers 1 when it
    // succeeds, unlike the many calls here where 0 means success.
    static void Write(const UIDRef& item, uint32 type, const std::string& bytes) {
        Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(item, kSlugOnPageItem, type, block, static_cast<uint32>(bytes.size()), 0),
                  1);
    }
};

// Two records sit on one item, and the key decides which is read: the frame link unless SetDataKey
// names another. The bare item shows up as "null" among the records seen and is missing from those
// processed, yet its call still ends in EndFrame with 9.
TEST_F(FrameCallbackBase, ReadsTheRecordOfItsDataKey) {
    const UIDRef item = NewItem();
    Write(item, kSlugFrameLink, "link");
    // The explicit length of 4 is needed because a string built from the literal alone would stop
    // at the first zero byte.
    Write(item, kSlugControlBox, std::string("\x07\0\0\0", 4));
    FrameRecorder callback;
    UIDRef ref = item;
    EXPECT_EQ(callback.ProcessFrame(&ref, nullptr), 9);
    callback.SetDataKey(static_cast<int32>(kSlugControlBox));
    EXPECT_EQ(callback.ProcessFrame(&ref, nullptr), 9);
    const UIDRef bare = NewItem();
    ref = bare;
    EXPECT_EQ(callback.ProcessFrame(&ref, nullptr), 9);
    EXPECT_EQ(callback.fSeen, (std::vector<std::string>{"link", std::string("\x07\0\0\0", 4), "null"}));
    EXPECT_EQ(callback.fProcessed, (std::vector<std::string>{"link", std::string("\x07\0\0\0", 4)}));
}

// The item does have a link record, so an empty fSeen shows that the rejection came before any
// reading. The result is 0 and not 9, so EndFrame was not asked either, while the frame still
// moves the progress on.
TEST_F(FrameCallbackBase, RejectedFrameReadsNothingAndStillCounts) {
    const UIDRef item = NewItem();
    Write(item, kSlugFrameLink, "link");
    FrameRecorder callback;
    callback.fAccept = 0;
    UIDRef ref = item;
    EXPECT_EQ(callback.ProcessFrame(&ref, nullptr), 0);
    EXPECT_TRUE(callback.fSeen.empty());
    EXPECT_EQ(callback.Count(), 1);
}

// The percentage is cut, not rounded: 1 of 3 gives 33, 2 of 3 gives 66, and the third reaches 100.
// The same item is passed each time, so what counts is calls, not different items.
TEST_F(FrameCallbackBase, ProgressOfThreeFrames) {
    const UIDRef item = NewItem();
    FrameRecorder callback;
    callback.ShowProgressSilently(3);
    std::vector<int32> shown;
    for (int32 i = 0; i < 3; ++i) {
        UIDRef ref = item;
        callback.ProcessFrame(&ref, nullptr);
        shown.push_back(callback.LastPercent());
    }
    EXPECT_EQ(shown, (std::vector<int32>{33, 66, 100}));
}

// The caller's reference is written back from the base's frame member. It stays the same when
// AcceptFrame leaves that alone, and becomes the replacement when it does not, so a walker goes on
// from the swapped item.
TEST_F(FrameCallbackBase, HandsTheItemBack) {
    const UIDRef item = NewItem();
    const UIDRef other = NewItem();
    FrameRecorder callback;
    UIDRef ref;
    ref = item;
    callback.ProcessFrame(&ref, nullptr);
    EXPECT_EQ(ref, item);
    callback.fReplaceWith = other;
    callback.ProcessFrame(&ref, nullptr);
    EXPECT_EQ(ref, other);
}

} // namespace
