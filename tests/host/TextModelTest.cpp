// The host's text model: stories, their threads and strands, the text commands and their undo, tags,
// tables and text frames, and their life in the document file.
#include "HostFixture.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostDocumentFiles.h"
#include "IAttributeStrand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IFrameList.h"
#include "IMultiIndexRunStrand.h"
#include "IOwnedItemStrand.h"
#include "IStoryList.h"
#include "ITableCellAttributes.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "ITagAttr.h"
#include "ITextStoryThread.h"
#include "ITextUtils.h"
#include "TempFolder.h"
#include "TextBuilding.h"

#include <algorithm>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;

// Fixture with a fresh document for each test. Its helpers read a story back through the
// interfaces it hands out: the text as UTF-16, the attribute runs through the strands, and the
// point size in force at one character. Where a test needs the whole state, it compares the lines
// of host::DescribeStory, so text, runs, threads and tables are checked together.
class TextModel : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Text", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
    }

    // A story outside any frame holding `text`, made as its own undo step.
    InterfacePtr<ITextModel> NewStory(const std::string& text) {
        // Without the sequence, the making of the story could mix with the steps a test counts.
        // With it, tests can undo their own edits one by one and stop at the untouched story.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        const UID uid = host::NewStory(fDocument, WideString::FromUTF8(text));
        CmdUtils::EndCommandSequence(sequence);
        return Story(fDocument, uid);
    }

    // Where the character runs start, and where they end.
    static std::vector<int32> RunStarts(ITextModel* story, ClassID strand = kCharAttrStrandBoss) {
        // Only the starts are returned. Runs cover the text without gaps, so each one ends where
        // the next begins, and the last ends with the story.
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
        std::vector<int32> starts;
        // Takes the strand class as a parameter, so the same helper serves character and paragraph
        // runs; GetNthRun insists on a place for the length, which is not used.
        for (int32 n = 0; n < runs->CountRuns(); ++n) {
            TextIndex start = 0;
            int32 length = 0;
            runs->GetNthRun(n, &start, &length);
            starts.push_back(start);
        }
        return starts;
    }

    // Gives 0 where the character has no point size of its own. The sizes the tests apply are 8
    // and up, so 0 cannot be mistaken for one of them.
    static PMReal PointSizeAt(ITextModel* story, TextIndex at) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            runs->QueryOverride(at, kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER, nullptr)));
        return size ? size->GetRealNumber() : 0;
    }

    // TotalLength counts every thread, so the result holds the closing characters and, after the
    // main text, the text of the table cells.
    static std::u16string TextOf(ITextModel* story) {
        WideString text;
        story->CopyText(0, story->TotalLength(), &text);
        return text.GetUTF16();
    }

    // Undo and Redo each move by one step in this document. A sequence counts as one step, however
    // many commands it held.
    ErrorCode Undo() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        return processor->Undo(fDataBase);
    }
    ErrorCode Redo() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        return processor->Redo(fDataBase);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(TextModel, ANewStoryIsItsTextAndItsClosingCharacterInOneThreadAndOneRunPerStrand) {
    InterfacePtr<ITextModel> story = NewStory("Hi");
    EXPECT_EQ(TextOf(story.get()), u"Hi\r");
    EXPECT_EQ(story->GetStoryThreadCount(), 1);
    // Two letters and the closing character make a span of 3. That character also belongs to the
    // runs, which is why one run from 0 covers the whole story.
    EXPECT_EQ(story->GetPrimaryStoryThreadSpan(), 3);
    EXPECT_EQ(RunStarts(story.get()), std::vector<int32>{0});
    EXPECT_EQ(RunStarts(story.get(), kParaAttrStrandBoss), std::vector<int32>{0});
    InterfacePtr<IStoryList> stories(fDocument, UseDefaultIID());
    // A new document has no story of its own, so the first one made gets index 0.
    EXPECT_EQ(stories->GetStoryIndex(GetUID(story.get())), 0);
    // No frame shows it.
    EXPECT_EQ(InterfacePtr<IFrameList>(story->QueryFrameList()), nullptr);
}

// Runs split wherever an override differs and join where nothing does, whatever order the edits come in.
TEST_F(TextModel, RunsSplitWhereOverridesDifferAndJoinWhereTheyAreEqual) {
    // "Hello world" is 11 long, 12 with its closing character. `starts` lists where each run must
    // begin after the edit.
    struct Case {
        const char* name;
        std::function<void(ITextModel*)> edit;
        std::vector<int32> starts;
    };
    const Case cases[] = {
        {"14 pt in the middle", [](ITextModel* s) { ApplyPointSize(s, 6, 3, 14); }, {0, 6, 9}},
        {"the same size again over part of it",
         [](ITextModel* s) {
             // The second call sets what is already there for one character. If it split the run
             // anyway, 7 and 8 would turn up as starts too.
             ApplyPointSize(s, 6, 3, 14);
             ApplyPointSize(s, 7, 1, 14);
         },
         {0, 6, 9}},
        {"a different size inside it",
         [](ITextModel* s) {
             // The run from 6 to 9 is cut in three: 6 at 14 pt, 7 at 9 pt and 8 at 14 pt again.
             ApplyPointSize(s, 6, 3, 14);
             ApplyPointSize(s, 7, 1, 9);
         },
         {0, 6, 7, 8, 9}},
        {"two neighbours made equal join",
         [](ITextModel* s) {
             // The middle part comes last on purpose. Until then there are two separate 14 pt
             // runs, 0 to 3 and 6 to 9; filling the gap has to join it on both sides into one run
             // from 0 to 9.
             ApplyPointSize(s, 0, 3, 14);
             ApplyPointSize(s, 6, 3, 14);
             ApplyPointSize(s, 3, 3, 14);
         },
         {0, 9}},
        {"clearing the override joins the run back",
         [](ITextModel* s) {
             ApplyPointSize(s, 6, 3, 14);
             // The range of 12 takes in the closing character, so nothing is left that could keep
             // a run apart.
             Clear(s, 0, 12, kTextAttrPointSizeBoss);
         },
         {0}},
        {"an attribute of another class over part",
         [](ITextModel* s) {
             // The size covers 6 to 9 and the tag 0 to 7, so they overlap on one character: tag
             // alone from 0, both at 6, size alone from 7, neither from 9.
             ApplyPointSize(s, 6, 3, 14);
             Tag(s, 0, 7, "Tessaro", 3, "x");
         },
         {0, 6, 7, 9}},
        {"an empty range changes nothing", [](ITextModel* s) { ApplyPointSize(s, 4, 0, 14); }, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new story for each case, so no runs are left over from the one before.
        InterfacePtr<ITextModel> story = NewStory("Hello world");
        c.edit(story.get());
        EXPECT_EQ(RunStarts(story.get()), c.starts);
    }
}

// Thousands of runs over many blocks, edited at random: the runs always say what a plain list of each
// character's size says, and undoing every edit gives the first story back.
TEST_F(TextModel, ManyRunsEditedAtRandomAgreeWithEachCharactersOwnAttributes) {
    // The test keeps `sizes`, a plain list with one entry per character, and applies each random
    // edit to both the story and the list. The list is simple enough to be right by inspection, so
    // any difference points at the runs.
    const int32 length = 3000;
    InterfacePtr<ITextModel> story = NewStory(std::string(static_cast<size_t>(length), 'x'));
    std::vector<PMReal> sizes(static_cast<size_t>(length) + 1, 0); // the closing character included
    // One step for the whole setup: the undo loop at the end can then count edits only and stop
    // exactly at `start`.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Every second character gets a size from 8 to 12 and those between stay plain, so no two
    // neighbours agree up to 2999. That one and the closing character are both plain and join,
    // which gives 3000 runs.
    for (int32 at = 0; at < length; at += 2) {
        ApplyPointSize(story.get(), at, 1, 8 + at % 5);
        sizes[static_cast<size_t>(at)] = 8 + at % 5;
    }
    CmdUtils::EndCommandSequence(sequence);
    const Lines start = host::DescribeStory(story.get());
    // A fixed seed makes each run of the test do the same edits, so a failure can be repeated.
    uint32 seed = 12345;
    const auto next = [&seed](uint32 below) {
        // The multiplication wraps, which is well defined for unsigned numbers. The low bits of
        // such a generator repeat after a short cycle, so the lowest 8 are dropped before the
        // remainder is taken.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    int32 edits = 0;
    for (; edits < 400; ++edits) {
        const int32 total = story->TotalLength();
        // The closing character, at total - 1, is never picked as the start.
        const TextIndex at = static_cast<TextIndex>(next(static_cast<uint32>(total - 1)));
        // The span is 0 to 11 and is cut so that the range ends before the closing character. A
        // span of 0 is wanted: a replacement then is a plain insertion, and the other edits do
        // nothing.
        const int32 span = std::min(static_cast<int32>(next(12)), total - 1 - at);
        // From 0 to 8 characters, so a replacement may also put in nothing and act as a deletion.
        const std::string text(next(9), 'y');
        switch (next(3)) {
        case 0: { // replacement takes the first replaced character's size, insertion the one before
            // Read before the erase below, which would move other entries into these places. At 0
            // there is no character before, so an insertion takes the size of the one after it,
            // which is sizes[0] as well.
            const PMReal taken =
                span > 0 ? sizes[static_cast<size_t>(at)] : sizes[static_cast<size_t>(at > 0 ? at - 1 : 0)];
            ASSERT_EQ(Replace(story.get(), at, span, text), kSuccess);
            // Erase first, then insert at the same place: the list does in two moves what the
            // command does in one.
            sizes.erase(sizes.begin() + at, sizes.begin() + at + span);
            sizes.insert(sizes.begin() + at, text.size(), taken);
            break;
        }
        case 1:
            ASSERT_EQ(Delete(story.get(), at, span), kSuccess);
            sizes.erase(sizes.begin() + at, sizes.begin() + at + span);
            break;
        default: {
            // Half the time a size of 30, so that separate ranges often end up equal and must
            // join; otherwise a size like those of the setup.
            const PMReal size = next(2) ? 30 : 8 + at % 5;
            ASSERT_EQ(ApplyPointSize(story.get(), at, span, size), kSuccess);
            std::fill(sizes.begin() + at, sizes.begin() + at + span, size);
        }
        }
    }
    ASSERT_EQ(story->TotalLength(), static_cast<int32>(sizes.size()));
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    // One run, and one more at each place where neighbours differ. The count fails both when a
    // split is missing and when two equal runs lie side by side, which the check of single
    // characters below would not notice.
    int32 expectedRuns = 1;
    for (size_t i = 1; i < sizes.size(); ++i)
        expectedRuns += sizes[i] != sizes[i - 1] ? 1 : 0;
    EXPECT_EQ(runs->CountRuns(), expectedRuns);
    for (TextIndex at = 0; at < story->TotalLength(); ++at)
        ASSERT_EQ(PointSizeAt(story.get(), at), sizes[static_cast<size_t>(at)]) << "at " << at;
    // One undo for each of the 400 edits, including those with a span of 0. An edit that changes
    // nothing must therefore still be a step; otherwise the loop would reach back into the setup.
    for (int32 i = 0; i < edits; ++i)
        ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(host::DescribeStory(story.get()), start);
}

TEST_F(TextModel, ParagraphAttributesCoverWholeParagraphs) {
    // Paragraphs lie at 0 to 4, 4 to 8 and 8 to 14, each with its return.
    InterfacePtr<ITextModel> story = NewStory("One\rTwo\rThree");
    InterfacePtr<ITextAttrRealNumber> size(CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss));
    size->SetRealNumber(20);
    AttributeBossList list;
    list.ApplyAttribute(size.get());
    // The range is only the "w" at 5, but a paragraph attribute is widened to the whole of
    // "Two\r". The character runs, checked below, are not touched by it.
    ASSERT_EQ(ApplyList(story.get(), 5, 1, list, kParaAttrStrandBoss), kSuccess);
    EXPECT_EQ(RunStarts(story.get(), kParaAttrStrandBoss), (std::vector<int32>{0, 4, 8}));
    EXPECT_EQ(RunStarts(story.get()), std::vector<int32>{0});
    TextIndex start = 0;
    int32 length = 0;
    ASSERT_TRUE(story->FindParagraph(6, &start, &length));
    EXPECT_EQ(start, 4);
    // The length of 4 counts the paragraph's return along with "Two".
    EXPECT_EQ(length, 4);
}

// Joined paragraphs keep the first one's paragraph attributes; a split paragraph's halves keep its own.
TEST_F(TextModel, ParagraphsThatJoinTakeTheFirstOnesAttributesAndUndoSplitsThemAgain) {
    // Three edits follow, each working on the text left by the one before: a split, a join, and a
    // replacement across a paragraph end. After each, the paragraph runs show whose attributes
    // won.
    InterfacePtr<ITextModel> story = NewStory("One\rTwo\rThree");
    InterfacePtr<ITextAttrRealNumber> size(CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss));
    size->SetRealNumber(20);
    AttributeBossList list;
    list.ApplyAttribute(size.get());
    // Only "Two" gets the 20 pt, so its run can be told from the plain paragraphs on both sides.
    ASSERT_EQ(ApplyList(story.get(), 4, 1, list, kParaAttrStrandBoss), kSuccess);
    const Lines before = host::DescribeStory(story.get());

    ASSERT_EQ(Insert(story.get(), 5, "X\rY"), kSuccess); // "TXw\r" "Ywo\r": both in Two's paragraph
    // The text is now "One\rTX\rYwo\rThree\r". Both halves of the split paragraph keep its
    // attributes and form one run from 4 to 4 + 7 = 11.
    EXPECT_EQ(RunStarts(story.get(), kParaAttrStrandBoss), (std::vector<int32>{0, 4, 11}));
    ASSERT_EQ(Delete(story.get(), 3, 1), kSuccess); // One joins T-X: the joined paragraph is One's
    // With the return at 3 gone, "OneTX\r" is 6 long and plain like "One". Only "Ywo\r", 6 to 10,
    // still has the 20 pt.
    EXPECT_EQ(RunStarts(story.get(), kParaAttrStrandBoss), (std::vector<int32>{0, 6, 10}));
    ASSERT_EQ(Replace(story.get(), 2, 6, "+"), kSuccess); // across two paragraphs: "On+o\r"
    EXPECT_EQ(TextOf(story.get()), u"On+o\rThree\r");
    // Positions 2 to 7 went, from the "e" of the first paragraph to the "w" of the second. The
    // result begins in the first, so it is plain like "Three", and a single run is left.
    EXPECT_EQ(RunStarts(story.get(), kParaAttrStrandBoss), (std::vector<int32>{0}));
    for (int step = 0; step < 3; ++step)
        ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(host::DescribeStory(story.get()), before);
}

// New text takes the attributes of the character before it in its thread, or after it at the thread's
// start; replacement text those of the first character it replaces.
TEST_F(TextModel, NewTextTakesTheAttributesOfItsNeighbourAndReplacementTextThoseOfWhatItReplaces) {
    // `at` is where the size is read after the edit, inside the new text, and 0 there means that
    // the new text is plain.
    struct Case {
        const char* name;
        std::function<ErrorCode(ITextModel*)> edit;
        TextIndex at;
        PMReal size;
    };
    // "Hello world": 14 pt on "wor" (6 to 9), 9 pt on "H" (0).
    const Case cases[] = {
        {"typed after a 14 pt character", [](ITextModel* s) { return Insert(s, 9, "X"); }, 9, 14},
        {"typed before it, after a plain one", [](ITextModel* s) { return Insert(s, 6, "X"); }, 6, 0},
        {"typed at the story's start", [](ITextModel* s) { return Insert(s, 0, "X"); }, 0, 9},
        {"replacing from a 14 pt character", [](ITextModel* s) { return Replace(s, 7, 4, "XYZ"); }, 9, 14},
        {"replacing from a plain character", [](ITextModel* s) { return Replace(s, 5, 3, "XYZ"); }, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> story = NewStory("Hello world");
        // The two sizes leave a plain stretch from 1 to 6 between them. Typing at 6 therefore has
        // a plain space before it and a 14 pt letter after it, which shows that the one before
        // decides.
        ApplyPointSize(story.get(), 6, 3, 14);
        ApplyPointSize(story.get(), 0, 1, 9);
        ASSERT_EQ(c.edit(story.get()), kSuccess);
        // For the replacements a later character of the new text is read, not the first: at 9 the
        // old text was plain, so 14 there shows that the whole of "XYZ" took the size of the first
        // character replaced.
        EXPECT_EQ(PointSizeAt(story.get(), c.at), c.size);
    }
}

TEST_F(TextModel, OverridesGivenToACommandGoOverTheTakenAttributes) {
    InterfacePtr<ITextModel> story = NewStory("Hello");
    // Covers the five letters but not the closing character, so there is a run border at 5 from
    // the start.
    ApplyPointSize(story.get(), 0, 5, 14);
    InterfacePtr<IDataTagAttr> tag = NewTag<IDataTagAttr>(kDataTagAttrBoss, "Tessaro", 4, "abc");
    AttributeBossList overrides;
    overrides.ApplyAttribute(tag.get());
    // The size comes from the replaced text and the tag from the list, so the new letters carry
    // both. This sets them off as a run from 1 to 4 between the untouched "H" and "o".
    ASSERT_EQ(Replace(story.get(), 1, 3, "ELL", &overrides), kSuccess);
    EXPECT_EQ(RunStarts(story.get()), (std::vector<int32>{0, 1, 4, 5}));
    EXPECT_EQ(PointSizeAt(story.get(), 2), 14);
    // The story keeps a copy: the caller's tag changing afterwards changes nothing in the story.
    tag->SetOwner(PMString("Valorin", PMString::kNoTranslate));
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    // Filled with the number of overrides at that character, which is 2: the tag and the point
    // size.
    int32 count = 0;
    InterfacePtr<IDataTagAttr> kept(
        static_cast<IDataTagAttr*>(runs->QueryOverride(2, kDataTagAttrBoss, IID_IDATATAGATTR, &count)));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetOwner(), PMString("Tessaro"));
    EXPECT_EQ(count, 2);
}

// Every thread keeps its closing character; ranges that leave the story or their thread change nothing.
TEST_F(TextModel, RangesAreCheckedAndAThreadsClosingCharacterStays) {
    // Each case gives the edit, its error and the full text afterwards, as a refusal must leave
    // the text whole.
    struct Case {
        const char* name;
        std::function<ErrorCode(ITextModel*)> edit;
        ErrorCode error;
        std::u16string text;
    };
    // A table at 0 of "Hi", with "C" in its first cell: "\x16Hi\r" + "C\r" + three empty cells.
    const std::u16string untouched = u"\x16Hi\rC\r\r\r\r";
    const Case cases[] = {
        {"delete up to the end of the story's thread", [](ITextModel* s) { return Delete(s, 1, 3); },
         kSuccess, u"\x16\rC\r\r\r\r"},
        {"delete the closing character alone", [](ITextModel* s) { return Delete(s, 3, 1); }, kSuccess,
         untouched},
        {"replace a cell's text and its closing character",
         [](ITextModel* s) { return Replace(s, 4, 2, "D"); }, kSuccess, u"\x16Hi\rD\r\r\r\r"},
        {"delete across a thread's end", [](ITextModel* s) { return Delete(s, 3, 2); },
         kTextRangeCrossesThreadError, untouched},
        {"a range past the story", [](ITextModel* s) { return Delete(s, 8, 5); }, kTextRangeOutsideStoryError,
         untouched},
        {"insert after the story's end", [](ITextModel* s) { return Insert(s, 9, "x"); },
         kTextRangeOutsideStoryError, untouched},
        {"a negative start", [](ITextModel* s) { return Replace(s, -1, 1, "x"); },
         kTextRangeOutsideStoryError, untouched},
        {"delete over a table's anchor", [](ITextModel* s) { return Delete(s, 0, 2); },
         kTextRangeHoldsObjectError, untouched},
    };
    // The story is 9 long: anchor at 0, "Hi" at 1 and 2, its closing character at 3, "C" at 4 with
    // its closing character at 5, and the empty cells at 6, 7 and 8. A range may take in its own
    // thread's closing character, which then simply stays, but one character more into the next
    // thread is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> story = NewStory("Hi");
        const UID table = host::AddTable(story.get(), 0, 2, 2);
        ASSERT_TRUE(table.IsValid());
        // Position 4 is the start of the first cell's thread, right after the story's own closing
        // character.
        ASSERT_EQ(Insert(story.get(), 4, "C"), kSuccess);
        EXPECT_EQ(c.edit(story.get()), c.error);
        EXPECT_EQ(TextOf(story.get()), c.text);
        // One thread for the story and one for each of the 2 x 2 cells. No edit here may change
        // that number, since a thread lives as long as its cell.
        EXPECT_EQ(story->GetStoryThreadCount(), 5);
    }
}

TEST_F(TextModel, UndoRedoAndAnAbortedSequencePutTextAndRunsBackExactly) {
    InterfacePtr<ITextModel> story = NewStory("Hello world");
    const Lines start = host::DescribeStory(story.get());
    ApplyPointSize(story.get(), 6, 3, 14);
    Tag(story.get(), 0, 5, "Tessaro", 7, "data");
    // Positions 4 to 7, "o wo", are replaced, which makes "Hello, big world". The range begins in
    // the tagged part and ends inside the 14 pt run, so undo has to put back borders of both.
    Replace(story.get(), 4, 4, "o, big wo");
    // Adding the table is bracketed so that it counts as one step. With the size, the tag, the
    // replacement and the deletion this makes the five steps undone and redone below.
    ICommandSequence* table = CmdUtils::BeginCommandSequence();
    host::AddTable(story.get(), 3, 1, 2);
    CmdUtils::EndCommandSequence(table);
    // Deletes in front of the table's anchor, which moves from 3 to 1; undo has to move it back.
    Delete(story.get(), 0, 2);
    const Lines end = host::DescribeStory(story.get());

    for (int step = 0; step < 5; ++step)
        ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(host::DescribeStory(story.get()), start);
    for (int step = 0; step < 5; ++step)
        ASSERT_EQ(Redo(), kSuccess);
    EXPECT_EQ(host::DescribeStory(story.get()), end);

    // Text, attributes and a table are changed in an open sequence and then dropped. Aborting must
    // roll back all three in the right order, as the later edits build on positions shifted by the
    // earlier ones.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    Insert(story.get(), 1, "inside");
    Clear(story.get(), 0, 20, kDataTagAttrBoss);
    host::AddTable(story.get(), 0, 2, 1);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(host::DescribeStory(story.get()), end);
}

TEST_F(TextModel, AnyUTF16TextRoundTripsThroughTheFileAndPairsAreOneCharacter) {
    // A pair (U+1F600), a lone high and a lone low surrogate, a NUL and a table anchor typed as text.
    const std::u16string text = {u'a', 0xD83D, 0xDE00, 0xD800, u'b', 0xDC00, 0, 0x16};
    // The string has 8 units, 9 with the closing character, and the pair lies at 1 and 2.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UID uid = host::NewStory(fDocument, WideString(text));
    CmdUtils::EndCommandSequence(sequence);
    InterfacePtr<ITextModel> story = Story(fDocument, uid);
    InterfacePtr<IMultiIndexRunStrand> characters(static_cast<IMultiIndexRunStrand*>(
        story->QueryStrand(kMultiIndexRunStrandBoss, IID_IMULTIINDEXRUNSTRAND)));
    // Set to -1, which is no valid answer, so that the checks below can tell whether the call
    // wrote to them.
    int32 back = -1;
    int32 span = -1;
    // Asked about the second half of the pair, the strand says how far back the character starts
    // and how many units it has.
    EXPECT_TRUE(characters->GetMultiIndexRun(2, &back, &span));
    EXPECT_EQ(back, 1);
    EXPECT_EQ(span, 2);
    EXPECT_FALSE(characters->GetMultiIndexRun(3, &back, &span)); // a lone surrogate is a character of its own
    EXPECT_EQ(characters->GetCharacter(1), U'\U0001F600');
    // 9 units make 8 characters because only the pair counts as one; each lone surrogate, the NUL
    // and the typed anchor count for themselves.
    EXPECT_EQ(characters->CountCharacters(0, 9), 8);

    const std::string path = fRoaming.Path() + "/utf16.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    // Taken before the document is closed, as `fDocument` must not be used after that.
    const Lines before = host::DocumentFile::Dump(fDocument);
    ASSERT_EQ(host::DocumentFile::Close(fDocument), kSuccess);
    IDocument* reopened = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(reopened, nullptr) << problem;
    // Compared unit by unit as UTF-16. A file format that passed the text through strict UTF-8
    // would lose the lone surrogates, and one with C strings would stop at the NUL.
    EXPECT_EQ(TextOf(Story(reopened, uid).get()), text + u"\r");
    EXPECT_EQ(host::DocumentFile::Dump(reopened), before);
}

TEST_F(TextModel, ADataTagKeepsItsDataAtTheLengthTheMemoryServiceGaveIt) {
    InterfacePtr<IDataTagAttr> tag(CreateObject2<IDataTagAttr>(kDataTagAttrBoss));
    ASSERT_NE(tag, nullptr);
    // The block begins with a length that lies: the attribute never reads it.
    tag->SetData(Block(std::string("\0\0\x10\0ab", 6)));
    // The length is 6, the size of the block, and not the number its first four bytes might be
    // read as.
    EXPECT_EQ(tag->GetDataLength(), 6);
    InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
    void* copy = tag->CopyData();
    ASSERT_NE(copy, nullptr);
    // The copy is a block of the memory service too, so its size can be asked for there. It is the
    // caller's own and has to be given back through Dispose.
    EXPECT_EQ(memory->GetSize(copy), 6u);
    EXPECT_EQ(std::memcmp(copy, tag->GetData(), 6), 0);
    EXPECT_NE(copy, tag->GetData());
    memory->Dispose(copy);
    // Null data clears the tag, and a copy of nothing is null and not an empty block.
    tag->SetData(nullptr);
    EXPECT_EQ(tag->GetData(), nullptr);
    EXPECT_EQ(tag->CopyData(), nullptr);
    const int32 id = 12;
    // The ID is passed by address and read back through a pointer, so the value itself is
    // compared.
    tag->SetUniqueID(&id);
    EXPECT_EQ(*tag->GetUniqueID(), 12);
}

TEST_F(TextModel, TablesKeepTheirCellsThreadsInAnchorOrderAndMergeOnlyEmptyCells) {
    InterfacePtr<ITextModel> story = NewStory("ab");
    // The second table in the text is made first. The one made next goes in front of it, so the
    // threads must be ordered by anchor and not by the time a table was made.
    const UID second = host::AddTable(story.get(), 1, 1, 2); // "a", table, "b"
    const UID first = host::AddTable(story.get(), 0, 2, 2);  // before it: its threads come first
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    // One for the story, four for the 2 x 2 table and two for the 1 x 2 table. Threads 1 to 4
    // belong to the first table, so thread 5 is the first cell of the second.
    EXPECT_EQ(story->GetStoryThreadCount(), 7);
    UID table;
    int32 row = 0;
    int32 column = 0;
    ASSERT_TRUE(story->GetStoryThreadCell(1, &table, &row, &column));
    EXPECT_EQ(table, first);
    ASSERT_TRUE(story->GetStoryThreadCell(5, &table, &row, &column));
    EXPECT_EQ(table, second);

    InterfacePtr<ITableModel> model(
        static_cast<ITableModel*>(fDataBase->Instantiate(first, IID_ITABLEMODEL)));
    InterfacePtr<ITextStoryThread> cell(model->QueryTextStoryThread(model->GetGridID(GridAddress(1, 1))));
    // The start is asked for right when it is needed, because every insertion earlier in the story
    // moves it.
    ASSERT_EQ(Insert(story.get(), cell->GetTextStart(nullptr), "cell"), kSuccess);
    // The thread is named by its cell: it follows the edits before it.
    ASSERT_EQ(Insert(story.get(), 0, "xx"), kSuccess);
    WideString text;
    // The span includes the cell's closing character, which the - 1 leaves out.
    story->CopyText(cell->GetTextStart(nullptr), cell->GetTextSpan() - 1, &text);
    EXPECT_EQ(text.GetUTF16(), u"cell");

    InterfacePtr<ITableUtils> utils(UtilsBoss::QueryUtils<ITableUtils>());
    // A position inside a cell's thread leads to its table, while position 0 lies in the story's
    // own text and belongs to none.
    InterfacePtr<ITableModel> found(utils->QueryTableModel(story.get(), cell->GetTextStart(nullptr)));
    EXPECT_EQ(GetUID(found.get()), first);
    EXPECT_EQ(InterfacePtr<ITableModel>(utils->QueryTableModel(story.get(), 0)), nullptr);

    // A merge that would drop text is refused; the empty top row merges, leaving its first cell's thread.
    EXPECT_FALSE(host::MergeTableCells(fDataBase, first, GridArea(0, 0, 2, 2)));
    // A GridArea is top, left, bottom, right, with the last two exclusive, so this is row 0 across
    // both columns. The refused one above took in cell 1,1 with its text.
    EXPECT_TRUE(host::MergeTableCells(fDataBase, first, GridArea(0, 0, 1, 2)));
    // Four cells less the one swallowed leave three regions. The swallowed cell answers with the
    // grid ID of the region's first cell, and its thread is gone: 7 - 1 = 6.
    EXPECT_EQ(model->CountRegions(), 3);
    EXPECT_EQ(model->GetGridID(GridAddress(0, 1)), model->GetGridID(GridAddress(0, 0)));
    EXPECT_FALSE(model->IsAnchor(GridAddress(0, 1)));
    EXPECT_EQ(story->GetStoryThreadCount(), 6);
    // A merge that cuts the merged region in two is refused.
    EXPECT_FALSE(host::MergeTableCells(fDataBase, first, GridArea(0, 1, 2, 2)));
}

TEST_F(TextModel, TheCopyCommandCarriesTextAndAttributesAndTheDeleteCommandTakesAStoryWithItsTables) {
    InterfacePtr<ITextModel> source = NewStory("Hello");
    ApplyPointSize(source.get(), 1, 2, 14);
    InterfacePtr<ITextModel> target = NewStory("[]");
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    // Copies the 5 letters without the closing character and puts them at 1, between the brackets.
    ASSERT_EQ(Process(utils->QueryCopyStoryCommand(GetUIDRef(source.get()), 0, 5, GetUIDRef(target.get()), 1,
                                                   0, kFalse)),
              kSuccess);
    EXPECT_EQ(TextOf(target.get()), u"[Hello]\r");
    // The 14 pt letters at 1 and 2 of the source arrive at 2 and 3, one further on because of the
    // bracket.
    EXPECT_EQ(RunStarts(target.get()), (std::vector<int32>{0, 2, 4}));

    const UID table = host::AddTable(source.get(), 0, 1, 1);
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    remove->SetItemList(UIDList(GetUIDRef(source.get())));
    // The UID is read while the interface is still held, since `source` is let go before the
    // command runs.
    const UID uid = GetUID(source.get());
    source.reset();
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    EXPECT_FALSE(fDataBase->IsValidUID(uid));
    EXPECT_FALSE(fDataBase->IsValidUID(table));
    InterfacePtr<IStoryList> stories(fDocument, UseDefaultIID());
    EXPECT_EQ(stories->GetStoryIndex(uid), -1);
    ASSERT_EQ(Undo(), kSuccess);
    // Undo puts the story back at its old place in the list, in front of the other story, and not
    // at the end.
    EXPECT_EQ(stories->GetStoryIndex(uid), 0);
    EXPECT_TRUE(fDataBase->IsValidUID(table));
}

// A story keeps the strands it hands out until its text is edited. A kept strand follows the story and
// answers as a strand of no story once the story is gone; one held across an edit holds the story from then
// on, as a strand made for one question does.
TEST_F(TextModel, AStrandFollowsItsStoryAndNeverOutlivesWhatItReads) {
    InterfacePtr<ITextModel> story = NewStory("Hello");
    const UID table = host::AddTable(story.get(), 5, 1, 1);
    // Gives the story more than one run, so that a live strand can be told from one that answers
    // for no story.
    ApplyPointSize(story.get(), 1, 2, 14);
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    ASSERT_TRUE(runs && owned);
    const int32 runCount = runs->CountRuns();
    EXPECT_EQ(static_cast<size_t>(runCount), RunStarts(story.get()).size());
    EXPECT_EQ(owned->GetOwnedUID(5), table);
    EXPECT_EQ(runs->GetStrandClass(), kCharAttrStrandBoss);

    // Reads the reference for the command first and then resets the caller's pointer, so the test
    // itself does not hold the story while it is deleted. What the strands do afterwards is then
    // due to them alone.
    const auto deleteStory = [&](InterfacePtr<ITextModel>& model) {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
        remove->SetItemList(UIDList(GetUIDRef(model.get())));
        model.reset();
        return CmdUtils::ProcessCommand(remove.get());
    };
    // Needed for the lookups after the deletion, because `story` is null by then.
    const UID uid = GetUID(story.get());
    ASSERT_EQ(deleteStory(story), kSuccess);
    ASSERT_FALSE(fDataBase->IsValidUID(uid));
    EXPECT_EQ(runs->CountRuns(), 0);
    // Starts at -1 to show that a strand without a story still writes its answer.
    int32 count = -1;
    EXPECT_EQ(runs->GetLocalOverrides(0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(owned->CountOwnedItems(), 0);

    // Brought back by undo, the story hands out strands of its own.
    ASSERT_EQ(Undo(), kSuccess);
    // Looked up again by UID, as the story kept its number across the undo while the old pointer
    // was reset.
    InterfacePtr<ITextModel> back(fDataBase, uid, UseDefaultIID());
    ASSERT_TRUE(back);
    EXPECT_EQ(RunStarts(back.get()).size(), static_cast<size_t>(runCount));
    // Handed out before the edit below; this is the strand held across it. `kept` is asked for
    // after the edit, and the test compares how the two behave.
    InterfacePtr<IOwnedItemStrand> held(
        static_cast<IOwnedItemStrand*>(back->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    EXPECT_EQ(held->GetOwnedUID(5), table);

    ASSERT_EQ(Insert(back.get(), 0, "Oh, "), kSuccess);
    // Four characters went in at the start, so the anchor moved from 5 to 9. The strand from
    // before the edit must answer for the new position, not from what it saw earlier.
    EXPECT_EQ(held->GetOwnedUID(9), table);
    InterfacePtr<IOwnedItemStrand> kept(
        static_cast<IOwnedItemStrand*>(back->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    EXPECT_EQ(kept->GetOwnedUID(9), table);
    ASSERT_EQ(deleteStory(back), kSuccess);
    // The strand held across the edit keeps the deleted story; the story goes with it.
    EXPECT_EQ(held->GetOwnedUID(9), table);
    // `kept` does not hold the story itself. It still gets an answer because `held` does, and it
    // falls back to nothing as soon as `held` is released.
    EXPECT_EQ(kept->GetOwnedUID(9), table);
    held.reset();
    EXPECT_EQ(kept->CountOwnedItems(), 0);
}

TEST_F(TextModel, TableRowsAndTablesAreDeletedWithTheirCellsInOneUndoableStepEach) {
    InterfacePtr<ITextModel> story = NewStory("ab");
    ICommandSequence* build = CmdUtils::BeginCommandSequence();
    const UID uid = host::AddTable(story.get(), 1, 5, 2); // "a", table, "b"
    CmdUtils::EndCommandSequence(build);
    InterfacePtr<ITableModel> table(fDataBase, uid, UseDefaultIID());
    InterfacePtr<ITableCommands> commands(table.get(), UseDefaultIID());
    ASSERT_NE(commands, nullptr);
    // Cell texts "r0".."r4" in column 0, column 1 empty; rows 2 and 3 merged in column 1.
    for (int32 row = 4; row >= 0; --row) {
        // Threads are looked up through their cells for each row, so the insertions of earlier
        // turns cannot put a text in the wrong place.
        InterfacePtr<ITextStoryThread> thread(
            table->QueryTextStoryThread(table->GetGridID(GridAddress(row, 0))));
        ASSERT_EQ(Insert(story.get(), thread->GetTextStart(nullptr), "r" + std::to_string(row)), kSuccess);
    }
    // Rows 2 and 3 of column 1, with the bottom and right bounds exclusive. Both cells are empty,
    // which a merge needs here.
    ASSERT_TRUE(host::MergeTableCells(fDataBase, uid, GridArea(2, 1, 4, 2)));
    // Three header rows would put the edge between rows 2 and 3, right through the merged cell.
    EXPECT_FALSE(commands->SetHeaderFooterRows(3, 0)) << "the merged cell reaches across the edge";
    // 3 + 3 is more than the five rows there are.
    EXPECT_FALSE(commands->SetHeaderFooterRows(3, 3));
    ICommandSequence* rows = CmdUtils::BeginCommandSequence();
    ASSERT_TRUE(commands->SetHeaderFooterRows(1, 1));
    CmdUtils::EndCommandSequence(rows);
    // The state every deletion below is measured against: the refused ones must leave it, and the
    // undo must lead back to it.
    const Lines before = host::DescribeStory(story.get());
    EXPECT_NE(std::find(before.begin(), before.end(),
                        "table " + std::to_string(uid.Get()) + " story " +
                            std::to_string(GetUID(story.get()).Get()) +
                            " anchor 1 rows 5 columns 2 header 1 footer 1"),
              before.end());

    EXPECT_EQ(commands->DeleteRows(3, 1), kFailure) << "half of a merged cell";
    EXPECT_EQ(commands->DeleteRows(0, 5), kFailure) << "every row";
    // Row 4 is the last, so a count of 2 from there goes past the table.
    EXPECT_EQ(commands->DeleteRows(4, 2), kFailure);
    // Takes rows 1 to 3 with the whole merged cell. The header row 0 and the footer row 4 are
    // left, and both counts stay at 1.
    ASSERT_EQ(commands->DeleteRows(1, 3), kSuccess);
    EXPECT_EQ(table->GetTotalRows(), 2);
    EXPECT_EQ(commands->GetHeaderRowCount(), 1);
    EXPECT_EQ(commands->GetFooterRowCount(), 1);
    // The main text, then the cells row by row: "r0", empty, "r4", empty. The literal is written
    // in two parts because a hex escape takes in every hex digit that follows, and the "b" would
    // become part of \x16.
    EXPECT_EQ(TextOf(story.get()), u"a\x16"
                                   u"b\rr0\r\rr4\r\r");
    UID cellTable;
    int32 row = -1;
    int32 column = -1;
    // Thread 0 is the story, 1 and 2 are the cells of row 0, so 3 is the first cell of what was
    // row 4.
    ASSERT_TRUE(story->GetStoryThreadCell(3, &cellTable, &row, &column));
    EXPECT_EQ(row, 1) << "the last row moved up";
    EXPECT_EQ(table->CountRegions(), 4);
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(host::DescribeStory(story.get()), before);
    ASSERT_EQ(Redo(), kSuccess);
    // The footer is now row 1. Deleting it must lower the footer count as well, or the count would
    // refer to a row that is gone.
    ASSERT_EQ(commands->DeleteRows(1, 1), kSuccess) << "the footer row";
    EXPECT_EQ(commands->GetFooterRowCount(), 0);

    const Lines kept = host::DescribeStory(story.get());
    // The test gives up its interfaces to the table before the table is deleted; `whole` is
    // fetched anew for that one call and released right after it.
    commands.reset();
    table.reset();
    InterfacePtr<ITableCommands> whole(fDataBase, uid, UseDefaultIID());
    ASSERT_EQ(whole->DeleteTable(), kSuccess);
    whole.reset();
    EXPECT_FALSE(fDataBase->IsValidUID(uid));
    // The anchor character goes with the table, so "a" and "b" close up, and only the story's own
    // thread remains.
    EXPECT_EQ(TextOf(story.get()), u"ab\r");
    EXPECT_EQ(story->GetStoryThreadCount(), 1);
    ASSERT_EQ(Undo(), kSuccess);
    // The undo brings back the table as it was just before, without the rows deleted earlier.
    EXPECT_EQ(host::DescribeStory(story.get()), kept);
}

TEST_F(TextModel, HeaderAndFooterRowsLiveInTheFile) {
    InterfacePtr<ITextModel> story = NewStory("x");
    // Making the table and setting its header and footer rows go into one step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UID uid = host::AddTable(story.get(), 0, 4, 1);
    InterfacePtr<ITableCommands> table(fDataBase, uid, UseDefaultIID());
    ASSERT_TRUE(table->SetHeaderFooterRows(2, 1));
    CmdUtils::EndCommandSequence(sequence);
    // Released before the document is closed, so that no interface into it is left open.
    table.reset();
    const std::string path = fRoaming.Path() + "/rows.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    const Lines before = host::DocumentFile::Dump(fDocument);
    ASSERT_EQ(host::DocumentFile::Close(fDocument), kSuccess);
    fDocument = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    // The database belongs to the document, so it is fetched again after the reopening. The table
    // is found under its old UID.
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(host::DocumentFile::Dump(fDocument), before);
    InterfacePtr<ITableCommands> reopened(fDataBase, uid, UseDefaultIID());
    EXPECT_EQ(reopened->GetHeaderRowCount(), 2);
    EXPECT_EQ(reopened->GetFooterRowCount(), 1);
}

TEST_F(TextModel, CellAttributesBelongToTheirRegionUndoAndLiveInTheFile) {
    InterfacePtr<ITextModel> story = NewStory("x");
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UID uid = host::AddTable(story.get(), 0, 3, 2);
    CmdUtils::EndCommandSequence(sequence);
    // Row 1 becomes one region over both columns, while rows 0 and 2 keep single cells.
    ASSERT_TRUE(host::MergeTableCells(fDataBase, uid, GridArea(1, 0, 2, 2)));
    InterfacePtr<ITableCellAttributes> cells(fDataBase, uid, UseDefaultIID());
    ASSERT_NE(cells, nullptr);
    // Gives the tag's ID, or 0 for a cell without one; the IDs set below are 7 and up. `cells` is
    // captured by reference, so once the pointer is replaced after the reopening, the same helper
    // reads the new document.
    const auto tagged = [&cells](int32 row, int32 column) -> int32 {
        InterfacePtr<ITextTagAttr> tag(static_cast<ITextTagAttr*>(
            cells->QueryCellAttribute(GridAddress(row, column), kTextTagAttrBoss, IID_ITEXTTAGATTR)));
        return tag ? *tag->GetUniqueID() : 0;
    };
    // Builds a new tag each time and hands it over in a list, as a cell takes its attributes the
    // way text does.
    const auto apply = [&cells](int32 row, int32 column, int32 id) {
        InterfacePtr<ITextTagAttr> tag(CreateObject2<ITextTagAttr>(kTextTagAttrBoss));
        tag->SetUniqueID(&id);
        AttributeBossList list;
        list.ApplyAttribute(tag.get());
        return cells->ApplyCellOverrides(GridAddress(row, column), &list);
    };
    ASSERT_EQ(apply(0, 1, 7), kSuccess);
    ASSERT_EQ(apply(1, 1, 8), kSuccess) << "any cell of a merged region names the region";
    EXPECT_EQ(tagged(0, 1), 7);
    EXPECT_EQ(tagged(0, 0), 0) << "its neighbour has none";
    // Set through column 1 and read through column 0: both name the same region, which holds the
    // attribute once.
    EXPECT_EQ(tagged(1, 0), 8);
    EXPECT_EQ(cells->CountCellAttributes(GridAddress(1, 0)), 1);
    EXPECT_EQ(cells->GetNthCellAttributeClass(GridAddress(1, 0), 0), kTextTagAttrBoss);
    EXPECT_EQ(apply(3, 0, 9), kFailure) << "no such row";
    EXPECT_EQ(cells->ApplyCellOverrides(GridAddress(0, 0), nullptr), kFailure);

    // Replaces 7 instead of adding a second tag, because a region holds one attribute of a class.
    // The undo below must therefore bring back 7 and not leave the cell empty.
    ASSERT_EQ(apply(0, 1, 10), kSuccess) << "in place of the one of its class";
    EXPECT_EQ(tagged(0, 1), 10);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Index 0 is the step that would be undone next.
    EXPECT_EQ(processor->GetUndoStepName(fDataBase, 0).GetUTF8String(), "Set Cell Attributes");
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(tagged(0, 1), 7);

    const std::string path = fRoaming.Path() + "/cells.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    const Lines before = host::DocumentFile::Dump(fDocument);
    // Makes sure that the dump mentions the cell attributes at all. Without this, the comparison
    // after reopening could pass even if both dumps left them out.
    EXPECT_NE(std::find_if(before.begin(), before.end(),
                           [](const std::string& line) {
                               return line.find("tableModel.cellAttributes") != std::string::npos;
                           }),
              before.end());
    cells.reset();
    ASSERT_EQ(host::DocumentFile::Close(fDocument), kSuccess);
    fDocument = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(host::DocumentFile::Dump(fDocument), before);
    // Fetched from the reopened document; the old pointer was reset before the closing.
    cells = InterfacePtr<ITableCellAttributes>(fDataBase, uid, UseDefaultIID());
    EXPECT_EQ(tagged(1, 1), 8);

    // Deleting the first row takes its cells' attributes along and moves the rest up.
    InterfacePtr<ITableCommands> commands(fDataBase, uid, UseDefaultIID());
    ASSERT_EQ(commands->DeleteRows(0, 1), kSuccess);
    // The merged row has moved up to row 0 with its tag 8, and the tag 7 of the deleted row is
    // gone. Row 1 is the former row 2, which never had one.
    EXPECT_EQ(tagged(0, 1), 8);
    EXPECT_EQ(tagged(1, 1), 0);
    // Cleared through one cell of the region and counted through the other.
    ASSERT_EQ(cells->ClearCellOverride(GridAddress(0, 0), kTextTagAttrBoss), kSuccess);
    EXPECT_EQ(cells->CountCellAttributes(GridAddress(0, 1)), 0);
}

TEST_F(TextModel, AStoryListsTheFramesThatShowItAndIsNotDeletedFromUnderThem) {
    const UID frame = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 100, 100});
    const UID uid = host::GetTextFrameStory(fDataBase, frame);
    InterfacePtr<ITextModel> story = Story(fDocument, uid);
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->GetFrameCount(), 1);
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    remove->SetItemList(UIDList(GetUIDRef(story.get())));
    // The command fails as long as a frame shows the story, and the story stays in the document.
    EXPECT_NE(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    EXPECT_TRUE(fDataBase->IsValidUID(uid));

    // The frame goes with its layer: the story is shown nowhere, and the document still saves.
    ASSERT_TRUE(host::RemoveLayer(fDocument, host::FindLayer(fDocument, PMString(host::kDefaultLayerName))));
    // `story` is still good here, because only the frame went with the layer. Without a frame the
    // list is null, not an empty list.
    EXPECT_EQ(InterfacePtr<IFrameList>(story->QueryFrameList()), nullptr);
    std::string problem;
    EXPECT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(fRoaming.Path() + "/frameless.dtpdoc"), &problem),
              kSuccess)
        << problem;
    // The same command that was refused above now succeeds, since the only thing that changed is
    // that no frame shows the story.
    EXPECT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
}

// A file whose story does not tile its text, or whose table and story disagree, is refused with the
// place of the fault.
TEST_F(TextModel, AFileWhoseTextIsNotTiledIsRefused) {
    // The sample is saved once as a good file. Each case below replaces one piece of its text, and
    // reading the result has to fail with a message that names the place.
    BuildSample(fDocument);
    const std::string path = fRoaming.Path() + "/sample.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    const std::string good = ReadWholeFile(path);
    struct Case {
        const char* from;
        const char* to;
        const char* reason;
    };
    // The numbers fit together in the good file: its runs cover 21 units, so a first run of 11
    // instead of 12 leaves them at 20. A thread one shorter no longer ends on its closing
    // character, and an owned item moved to 10 points at a character that is no anchor. A third
    // row has no threads for its cells, and a merged area down to 3 leaves a table of two rows.
    const Case cases[] = {
        {"{\"length\":12", "{\"length\":11", "\"textModel\".characterRuns: the runs cover 20"},
        {"\"paragraphRuns\":[{\"length\":21", "\"paragraphRuns\":[{\"length\":0",
         "\"textModel\".paragraphRuns[0]: a run is at least one unit long"},
        {"\"threads\":[{\"span\":13", "\"threads\":[{\"span\":12",
         "\"textModel\".threads[0]: the thread does not end"},
        {"{\"at\":11,", "{\"at\":10,", "\"textModel\".ownedItems[0]: the character at 10 is no anchor"},
        {"\"rows\":2", "\"rows\":3", "cell 2 0 has no thread in its story"},
        {"\"merged\":[]", "\"merged\":[{\"top\":1,\"left\":1,\"bottom\":3,\"right\":2}]",
         "merged cells overlap or leave"},
        {"\"stories\":[24]", "\"stories\":[24,24]", "is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::string text = good;
        const size_t at = text.find(c.from);
        // Guards against a pattern that no longer occurs in the file, in which case nothing would
        // be damaged.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        const std::string damaged = fRoaming.Path() + "/damaged.dtpdoc";
        WriteWholeFile(damaged, text);
        Lines lines;
        EXPECT_FALSE(host::DocumentFile::DumpFile(IDFile(damaged), &lines, &problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}
} // namespace

TEST_F(TextModel, ChangeCaseKeepsLengthAndRunsAndUndoes) {
    // Only the letters within the range may change: it starts at 3 and is 17 long, so it ends with
    // the question mark at 19. The "xx" before it and the "ok" after it stay small in every mode.
    struct Case {
        int32 mode;
        const char* expected;
    } cases[] = {
        {ITextModelCmds::kLowerCase, "xx anna o'neil. åsa? ok"},
        {ITextModelCmds::kUpperCase, "xx ANNA O'NEIL. ÅSA? ok"},
        {ITextModelCmds::kTitleCase, "xx Anna O'neil. Åsa? ok"},
        {ITextModelCmds::kSentenceCase, "xx Anna o'neil. Åsa? ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        InterfacePtr<ITextModel> story = NewStory("xx anNA o'NEIL. åSA? ok");
        // The 14 pt run from 5 to 9 begins inside one word and ends inside the next. If the text
        // were replaced word by word and took the size of its first character, these borders would
        // move.
        ApplyPointSize(story.get(), 5, 4, 14);
        const std::vector<int32> runs = RunStarts(story.get());
        const Lines before = host::DescribeStory(story.get());
        InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
        // The letter outside ASCII is one UTF-16 unit in both cases, so the length holds for it
        // too.
        ASSERT_EQ(Process(commands->ChangeCaseCmd(3, 17, c.mode)), kSuccess);
        EXPECT_EQ(StoryText(story.get()), c.expected);
        EXPECT_EQ(RunStarts(story.get()), runs);
        ASSERT_EQ(Undo(), kSuccess);
        EXPECT_EQ(host::DescribeStory(story.get()), before);
    }
    InterfacePtr<ITextModel> story = NewStory("abc");
    InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
    // 4 is none of the modes used above, and the refusal comes at once: no command is made.
    EXPECT_EQ(commands->ChangeCaseCmd(0, 1, 4), nullptr);
    // The range of 9 from 2 goes past a story that is 4 long. It must fail as a whole and not
    // change the part that lies inside.
    EXPECT_NE(Process(commands->ChangeCaseCmd(2, 9, ITextModelCmds::kUpperCase)), kSuccess);
    EXPECT_EQ(StoryText(story.get()), "abc");
}
