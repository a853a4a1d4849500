// The selection wrappers through the plug-in's selection suites: the incoming status, a selection of
// another kind, the selection readers, the kind of a selection, the trim preference and the module
// interface's forms; then the routines without a suite on real documents: frame links, the next and
// previous link of a story, and links inserted into a story.
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "RefuseFirstCommand.h"
#include "TextBuilding.h"

#include "HostDocumentFiles.h"
#include "IActiveContext.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "ISelectionManager.h"
#include "ITableModel.h"
#include "ITextStoryThread.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace text_building;

enum class Selected { kNothing, kText, kCells, kItems };

// Zeroing the whole record also sets status to 0, the value for a link that was read. A -1 seen
// later was therefore written by the routine under test.
dbLinkRec LinkWithKey(const std::string& key) {
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    CopyPStringToField(link.key, PStr(key), sizeof link.key);
    return link;
}

// Builds one story with a table and two frames, and can select any of them through the host's
// selection manager. Tests plant links directly in the story or on a frame, then call the wrappers
// and compare what the document holds.
class SelectionWrappers : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // Mode and preferences are globals shared by all tests in the process, so they are set
        // before any document work. Mode 0 is the one whose links most tests write and read.
        gOperatingMode = 0;
        gMergePrefs.trimTextSelections = 0;
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        const UID textFrame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 300, 300});
        fStoryUID = host::GetTextFrameStory(fDataBase, textFrame);
        fStory = Story(fDocument, fStoryUID);
        ASSERT_EQ(Insert(fStory.get(), 0, "Hello world"), kSuccess);
        // The table goes in at index 11, right behind the eleven characters of "Hello world", so
        // the indices 0 to 10 used throughout keep their meaning. It has one row and two columns.
        fTable = host::AddTable(fStory.get(), 11, 1, 2);
        fFrames = UIDList(fDataBase);
        // Both frames lie below the text frame, which ends at 300, and apart from each other.
        for (const PMRect& bounds : {PMRect{10, 310, 100, 400}, PMRect{200, 310, 300, 400}})
            fFrames.Append(
                host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss, bounds));
        fContext = InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_NE(fContext, nullptr);
        fSelection = fContext->GetContextSelection();
        ASSERT_NE(fSelection, nullptr);
    }
    // The fixture's interface references are dropped before the base class tears down what they
    // point into. The globals are put back because a pending status, another mode or the trim
    // preference would change what the next test sees.
    void TearDown() override {
        fStory = InterfacePtr<ITextModel>();
        fContext = InterfacePtr<IActiveContext>();
        gMergePrefs.trimTextSelections = 0;
        gOperatingMode = 0;
        LastStatus = noErr;
        InProgramLumivare::TearDown();
    }

    // A failed ASSERT in here leaves this function only; the calling test goes on with whatever
    // selection there is.
    void Select(Selected what) {
        switch (what) {
        case Selected::kNothing:
            fSelection->DeselectAll();
            break;
        case Selected::kText:
            // The end of the range is exclusive: 6 to 11 selects "world", which the readers report
            // as start 6 and length 5.
            ASSERT_TRUE(fSelection->SelectText(UIDRef(fDataBase, fStoryUID), RangeData(6, 11)));
            break;
        case Selected::kCells:
            // Bottom and right are exclusive as well, so this area takes in both cells of the
            // single row.
            ASSERT_TRUE(fSelection->SelectCells(UIDRef(fDataBase, fTable), GridArea(0, 0, 1, 2)));
            break;
        case Selected::kItems:
            ASSERT_TRUE(fSelection->SelectPageItems(fFrames));
            break;
        }
    }
    // The first cell's text starts after the story's own text and the table's anchor.
    int32 CellStart(int32 row, int32 column) {
        // The index is looked up afresh on each call, since text inserted earlier in the story
        // moves the cells. A result kept by a caller goes stale after such an insertion.
        InterfacePtr<ITableModel> table(UIDRef(fDataBase, fTable), UseDefaultIID());
        InterfacePtr<ITextStoryThread> cell(
            table->QueryTextStoryThread(table->GetGridID(GridAddress(row, column))));
        return cell->GetTextStart(nullptr);
    }
    // What a wrapper may change: the story's text with the keys of its tags, and the frames' links.
    std::string Fingerprint() {
        std::string print = Text();
        // Asking at every index repeats a key once per character it covers. A tag that grew,
        // shrank or moved therefore changes the print even if its key stayed the same; a tag on
        // "world" adds its key five times.
        for (int32 at = 0; at < fStory->TotalLength(); ++at)
            print += "|" + KeyOfTagAt(at);
        for (int32 i = 0; i < fFrames.Length(); ++i) {
            dbLinkRec link = LinkWithKey("");
            ReadFrameLink(fFrames.GetRef(i), &link);
            // The dash keeps a frame without a link apart from one whose link has an empty key.
            print += "|" + (link.status == 0 ? FromPString(link.key) : std::string("-"));
        }
        return print;
    }
    std::string Text() const {
        WideString text;
        // TotalLength takes in the table's anchor and the text of the cells, which is why tests
        // compare just the beginning of the result with the main text.
        fStory->CopyText(0, fStory->TotalLength(), &text);
        return text.GetUTF8String();
    }
    // The key of the data tag at the index, "" when there is none; its extent too.
    std::string KeyOfTagAt(int32 index, int32* start = nullptr, int32* length = nullptr) {
        InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
        tagDataRec identity;
        Ptr blob = nullptr;
        // The manager gets the index by pointer, so it works on a copy. The extent starts at -1, a
        // value no real tag can have.
        int32 at = index;
        int32 size = 0;
        int32 tagStart = -1;
        int32 tagLength = -1;
        manager->GetDataTagAt(fStory.get(), &identity, &at, &size, &blob, &tagStart, &tagLength);
        if (start)
            *start = tagStart;
        if (length)
            *length = tagLength;
        // No blob means no tag, and there is nothing to decode. A tag with an empty key would give
        // the same answer, so tests give their tags non-empty keys.
        if (!blob)
            return "";
        dbLinkRec link = LinkWithKey("");
        // A blob that cannot be decoded marks the test as failed but does not stop it.
        EXPECT_EQ(DecodeLinkTag(blob, 1, &link, noErr), noErr);
        return FromPString(link.key);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fStoryUID;
    InterfacePtr<ITextModel> fStory;
    UID fTable;
    // In the order they were added: tests write links to the first frame, and the frame link test
    // uses the second as the one without a link.
    UIDList fFrames;
    InterfacePtr<IActiveContext> fContext;
    // A plain pointer beside the counted fContext, so TearDown has no reference to give up for it.
    ISelectionManager* fSelection = nullptr;
};

using WrapperCall = std::function<OSErr(IActiveContext* context, OSErr status)>;

// Every suite wrapper: an incoming status comes back at once and changes nothing; with another kind
// of selection, or none, there is no suite of its kind and the answer is 0, nothing changed.
TEST_F(SelectionWrappers, EachWrapperActsOnlyThroughTheSuiteOfItsKindOfSelection) {
    // Differs from the planted key "old", so a key change that slipped through would show in the
    // fingerprint.
    const PStr key("K9");
    const dbLinkRec link = LinkWithKey("L");
    const PMString placeholder("Name", PMString::kNoTranslate);
    const GridArea area(0, 0, 1, 2);
    dbLinkRec out = LinkWithKey("");
    int32 linkStart = 0;
    int32 linkLength = 0;
    // Links the operations would change: one on "world", one in the first cell, one on the first frame.
    ASSERT_EQ(Insert(fStory.get(), CellStart(0, 0), "Cell"), kSuccess);
    const dbLinkRec old = LinkWithKey("old");
    // Planted through the direct routine, which needs no selection, so the wrappers under test
    // play no part in preparing the document.
    ASSERT_EQ(InsertLinkIntoTextModel(fStory.get(), 6, 5, nullptr, 0, &old, &linkStart, &linkLength, noErr),
              noErr);
    ASSERT_EQ(InsertLinkIntoTextModel(fStory.get(), CellStart(0, 0), 4, nullptr, 0, &old, &linkStart,
                                      &linkLength, noErr),
              noErr);
    ASSERT_EQ(WriteFrameLink(fFrames.GetRef(0), &old), noErr);
    // Each row names the selection its wrapper works on; the loop below derives the wrong
    // selections from it. The calls capture locals by reference and must run inside this test.
    struct Case {
        const char* what;
        Selected kind;
        WrapperCall call;
    } cases[] = {
        {"ApplySequenceToTextSelection", Selected::kText,
         [&](IActiveContext* c, OSErr s) {
             // The range 0 to 11 spans the whole main text, so a sequence applied by mistake could
             // not miss it.
             return ApplySequenceToTextSelection(c, 0, 11, 1, &link, 1, 0, 0, s);
         }},
        {"ChangeKeysInTextSelection", Selected::kText,
         [&](IActiveContext* c, OSErr s) { return ChangeKeysInTextSelection(c, 6, 5, 1, key, s); }},
        {"RemoveTextLinks", Selected::kText,
         [&](IActiveContext* c, OSErr s) { return RemoveTextLinks(c, 6, 5, 1, s); }},
        {"GetSelectedTextLink", Selected::kText,
         [&](IActiveContext* c, OSErr s) {
             // For the reading wrappers an unchanged fingerprint says little; what they leave in
             // the record and the range is checked in the next test.
             return GetSelectedTextLink(c, 7, 0, 0, &out, &linkStart, &linkLength, s);
         }},
        {"GetNextTextLink", Selected::kText,
         [&](IActiveContext* c, OSErr s) {
             return GetNextTextLink(c, 0, 0, 1, &out, &linkStart, &linkLength, s);
         }},
        {"GetPreviousTextLink", Selected::kText,
         [&](IActiveContext* c, OSErr s) {
             return GetPreviousTextLink(c, 11, 0, 1, &out, &linkStart, &linkLength, s);
         }},
        {"ProofTextSelection", Selected::kText,
         [&](IActiveContext* c, OSErr s) { return ProofTextSelection(c, 6, 5, 1, s); }},
        {"InsertTextLink", Selected::kText,
         [&](IActiveContext* c, OSErr s) {
             // Had this call gone through, "Hello" would have been replaced by "Name", which the
             // fingerprint would show in the text itself.
             return InsertTextLink(c, 0, 5, &placeholder, 1, &link, &linkStart, &linkLength, s);
         }},
        {"PriceTextSelection", Selected::kText,
         [&](IActiveContext* c, OSErr s) { return PriceTextSelection(c, 6, 5, 1, s); }},

        {"ApplySequenceToTableSelection", Selected::kCells,
         [&](IActiveContext* c, OSErr s) {
             return ApplySequenceToTableSelection(c, area, 1, &link, 1, 0, 0, s);
         }},
        {"ChangeKeysInTableSelection", Selected::kCells,
         [&](IActiveContext* c, OSErr s) { return ChangeKeysInTableSelection(c, area, 1, key, s); }},
        {"RemoveTableLinks", Selected::kCells,
         [&](IActiveContext* c, OSErr s) { return RemoveTableLinks(c, area, 1, s); }},
        {"GetSelectedCellLink", Selected::kCells,
         [&](IActiveContext* c, OSErr s) {
             return GetSelectedCellLink(c, area, 0, &out, &linkStart, &linkLength, s);
         }},
        {"ProofTableSelection", Selected::kCells,
         [&](IActiveContext* c, OSErr s) { return ProofTableSelection(c, area, 1, s); }},
        {"InsertTableLink", Selected::kCells,
         [&](IActiveContext* c, OSErr s) {
             return InsertTableLink(c, area, 1, &link, &linkStart, &linkLength, s);
         }},
        {"PriceTableSelection", Selected::kCells,
         [&](IActiveContext* c, OSErr s) { return PriceTableSelection(c, area, 1, s); }},

        {"ChangeKeysInFrameSelection", Selected::kItems,
         [&](IActiveContext* c, OSErr s) { return ChangeKeysInFrameSelection(c, fFrames, 1, key, s); }},
        {"RemoveFrameLinks", Selected::kItems,
         [&](IActiveContext* c, OSErr s) { return RemoveFrameLinks(c, fFrames, 1, s); }},
        {"GetSelectedFrameLink", Selected::kItems,
         [&](IActiveContext* c, OSErr s) { return GetSelectedFrameLink(c, fFrames, 0, &out, s); }},
        {"ProofSelectedFrames", Selected::kItems,
         [&](IActiveContext* c, OSErr s) { return ProofSelectedFrames(c, fFrames, 1, s); }},
        {"ApplyFrameLink", Selected::kItems,
         [&](IActiveContext* c, OSErr s) { return ApplyFrameLink(c, fFrames, 1, &link, s); }},
        {"PullSelectedFrames", Selected::kItems,
         [&](IActiveContext* c, OSErr s) { return PullSelectedFrames(c, fFrames, 1, s); }},
    };
    // Taken once, after all links are planted. It is compared after each wrapper, so a change is
    // reported under the name of the wrapper that made it.
    const std::string before = Fingerprint();
    for (const Case& wrapper : cases) {
        SCOPED_TRACE(wrapper.what);
        // With the right kind selected, the incoming status 5 is the one thing that can hold the
        // wrapper back.
        Select(wrapper.kind);
        EXPECT_EQ(wrapper.call(fContext.get(), 5), 5);
        EXPECT_EQ(wrapper.call(nullptr, noErr), noErr);
        // The wrapper's own kind is left out because with it and no incoming status the operation
        // would really run. Three wrong selections remain for each row, the empty one included.
        for (Selected other : {Selected::kNothing, Selected::kText, Selected::kCells, Selected::kItems}) {
            if (other == wrapper.kind)
                continue;
            Select(other);
            EXPECT_EQ(wrapper.call(fContext.get(), noErr), noErr);
        }
        EXPECT_EQ(Fingerprint(), before);
    }
}

// Readers preset the record's status to -1 and keep it there when no suite, or no link, is found; the
// suite's link and its range reach the caller.
TEST_F(SelectionWrappers, LinkReadersLeaveStatusMinusOneUnlessTheSuiteReadALink) {
    dbLinkRec link = LinkWithKey("old");
    int32 linkStart = 0;
    int32 linkLength = 0;
    const dbLinkRec found = LinkWithKey("Found");
    ASSERT_EQ(InsertLinkIntoTextModel(fStory.get(), 6, 5, nullptr, 0, &found, &linkStart, &linkLength, noErr),
              noErr);

    // A link does lie at index 7, so the -1 below comes from the kind of selection and not from a
    // lack of links.
    Select(Selected::kCells);
    EXPECT_EQ(GetSelectedTextLink(fContext.get(), 7, 0, 0, &link, &linkStart, &linkLength, noErr), noErr);
    EXPECT_EQ(link.status, -1) << "no text suite";
    // Put back to 0 before the next call; otherwise the -1 of the previous call would satisfy the
    // check.
    link.status = 0;
    EXPECT_EQ(GetSelectedTextLink(nullptr, 7, 0, 0, &link, &linkStart, &linkLength, noErr), noErr);
    EXPECT_EQ(link.status, -1) << "no context";
    link.status = 0;
    // The preset happens even when a status comes in, so a caller that looks at the record alone
    // cannot mistake an old link for a new one.
    EXPECT_EQ(GetSelectedFrameLink(fContext.get(), fFrames, 0, &link, 3), 3);
    EXPECT_EQ(link.status, -1) << "an incoming status reads nothing";

    Select(Selected::kText);
    link.status = 0;
    // The link starts at 6, before the searched position 7, so it is not a next one. The wrapper
    // still answers noErr, where GetNextLinkInStory reports kLinkNotDoneErr; callers of the
    // wrapper must look at status.
    EXPECT_EQ(GetNextTextLink(fContext.get(), 7, 0, 1, &link, &linkStart, &linkLength, noErr), noErr);
    EXPECT_EQ(link.status, -1) << "nothing after the last link";

    // Cleared so that 6 and 5 must come from this call: index 7 lies inside the link, and its
    // whole range is reported.
    linkStart = linkLength = 0;
    EXPECT_EQ(GetSelectedTextLink(fContext.get(), 7, 0, 0, &link, &linkStart, &linkLength, noErr), noErr);
    EXPECT_EQ(link.status, 0);
    EXPECT_EQ(FromPString(link.key), "Found");
    EXPECT_EQ(linkStart, 6);
    EXPECT_EQ(linkLength, 5);
    // Range outputs are optional.
    link = LinkWithKey("");
    EXPECT_EQ(GetPreviousTextLink(fContext.get(), 11, 0, 0, &link, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(link.status, 0);
    EXPECT_EQ(FromPString(link.key), "Found");
}

// The selection readers give -1 ranges, an area of -1 and an empty list unless a suite answers, and
// always the incoming status.
TEST_F(SelectionWrappers, SelectionReadersResetTheirOutputsAndPassTheStatusOn) {
    Select(Selected::kText);
    int32 start = 0;
    int32 length = 0;
    UIDRef story;
    EXPECT_EQ(GetTextSelectionRange(fContext.get(), &start, &length, &story, noErr), noErr);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(6, 5));
    EXPECT_EQ(story, UIDRef(fDataBase, fStoryUID));
    // The text is still selected here, yet the outputs are reset: an incoming status wins over a
    // selection that could be read.
    EXPECT_EQ(GetTextSelectionRange(fContext.get(), &start, &length, &story, 4), 4);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(-1, -1));
    EXPECT_EQ(story, UIDRef());

    Select(Selected::kCells);
    // An area that matches neither the selection nor the reset value, so that the reader has to
    // write it.
    GridArea area(3, 3, 3, 3);
    EXPECT_EQ(GetSelectedCells(fContext.get(), &area, noErr), noErr);
    EXPECT_EQ(area, GridArea(0, 0, 1, 2));
    // The story output may be null when the caller wants the range alone.
    EXPECT_EQ(GetTextSelectionRange(fContext.get(), &start, &length, nullptr, noErr), noErr);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(-1, -1)) << "no text suite";

    Select(Selected::kItems);
    UIDList items(fDataBase);
    EXPECT_EQ(GetSelectedFrames(fContext.get(), &items, 1, noErr), noErr);
    EXPECT_EQ(items, fFrames);
    // The area still holds the cells read above, so the -1 values must be written by this call.
    EXPECT_EQ(GetSelectedCells(fContext.get(), &area, noErr), noErr);
    EXPECT_EQ(area, GridArea(-1, -1, -1, -1)) << "no table suite";

    Select(Selected::kNothing);
    // The list still holds both frames, so it has to be emptied and not merely left unfilled.
    EXPECT_EQ(GetSelectedFrames(fContext.get(), &items, 0, 2), 2);
    EXPECT_EQ(items.Length(), 0);
}

TEST_F(SelectionWrappers, TheSelectionKindIsTheKindOfTheSuiteTheSelectionOffers) {
    const std::pair<Selected, int16> kinds[] = {{Selected::kText, kSelectionKindText},
                                                {Selected::kCells, kSelectionKindCells},
                                                {Selected::kItems, kSelectionKindItems},
                                                {Selected::kNothing, kSelectionKindNone}};
    for (const auto& [selected, kind] : kinds) {
        Select(selected);
        EXPECT_EQ(GetSelectionKind(fContext.get()), kind);
    }
    // A missing context counts as no selection, not as an error.
    EXPECT_EQ(GetSelectionKind(nullptr), kSelectionKindNone);
}

TEST_F(SelectionWrappers, TrimmingAsksTheSuiteOnlyWhileThePreferenceIsOn) {
    // Turns the text into "Hello", a tab and "world". The range 5 with length 6 then begins with
    // the tab, and trimming gives 6 with length 5.
    ASSERT_EQ(Replace(fStory.get(), 5, 1, "\t"), kSuccess);
    Select(Selected::kText);
    int32 start = 5;
    int32 length = 6;
    EXPECT_EQ(TrimTextSelection(fContext.get(), &start, &length, 0, noErr), noErr);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(5, 6));

    gMergePrefs.trimTextSelections = 1;
    // With the preference on, it is the incoming status alone that keeps the range as it was.
    EXPECT_EQ(TrimTextSelection(fContext.get(), &start, &length, 0, 8), 8);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(5, 6));
    EXPECT_EQ(TrimTextSelection(fContext.get(), &start, &length, 0, noErr), noErr);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(6, 5)) << "the narrowed range reaches the caller";
}

// The module interface's forms read the selection of its kind and act on it with the select flag, and
// keep their result in the engine status; a pending engine status stops them.
TEST_F(SelectionWrappers, ChangeKeysActsOnTheSelectionByItsKind) {
    const PStr key("New");
    int32 linkStart = 0;
    int32 linkLength = 0;
    ASSERT_EQ(Insert(fStory.get(), CellStart(0, 1), "Cell"), kSuccess);
    const dbLinkRec old = LinkWithKey("old");
    ASSERT_EQ(InsertLinkIntoTextModel(fStory.get(), 6, 5, nullptr, 0, &old, &linkStart, &linkLength, noErr),
              noErr);
    // Taken after the last text insertion. Changing keys leaves the characters alone, so the index
    // holds to the end of the test.
    const int32 cell = CellStart(0, 1);
    ASSERT_EQ(
        InsertLinkIntoTextModel(fStory.get(), cell, 4, nullptr, 0, &old, &linkStart, &linkLength, noErr),
        noErr);

    LastStatus = 44;
    Select(Selected::kText);
    // The form has no status parameter; the 44 it returns comes from the global.
    EXPECT_EQ(ChangeKeysInSelection(fContext.get(), key), 44);
    EXPECT_EQ(KeyOfTagAt(7), "old") << "nothing runs while a status is pending";
    LastStatus = noErr;

    EXPECT_EQ(ChangeKeysInSelection(fContext.get(), key), noErr);
    EXPECT_EQ(KeyOfTagAt(7), "New");
    // The second cell's link has the same old key but lies outside the selected text, so it must
    // not change yet.
    EXPECT_EQ(KeyOfTagAt(cell + 1), "old");

    // The area covers both cells; the link sits in the second, so the change has to reach beyond
    // the first.
    Select(Selected::kCells);
    EXPECT_EQ(ChangeKeysInSelection(fContext.get(), key), noErr);
    EXPECT_EQ(KeyOfTagAt(cell + 1), "New");

    // With nothing selected there is no kind to act on, and both forms succeed without doing
    // anything.
    Select(Selected::kNothing);
    EXPECT_EQ(ChangeKeysInSelection(fContext.get(), key), noErr);
    EXPECT_EQ(PriceSelection(fContext.get()), noErr);
    LastStatus = 44;
    EXPECT_EQ(PriceSelection(fContext.get()), 44);
    LastStatus = noErr;
}

TEST_F(SelectionWrappers, FrameLinksAreWrittenAndReadInTheCurrentModesStorage) {
    const UIDRef frame(fDataBase, fFrames[0]);
    const UIDRef other(fDataBase, fFrames[1]);
    dbLinkRec link = LinkWithKey("Price");
    link.variant = 0;
    CopyPStringToField(link.extractionRecord, PStr("Price Field"), sizeof link.extractionRecord);
    ASSERT_EQ(WriteFrameLink(frame, &link), noErr);

    // Starts with another key, so the expected one must have been read from the frame.
    dbLinkRec read = LinkWithKey("stale");
    EXPECT_EQ(ReadFrameLink(frame, &read), noErr);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(FromPString(read.key), "Price");
    EXPECT_EQ(FromPString(read.extractionRecord), "Price Field");

    read.status = 0;
    EXPECT_EQ(ReadFrameLink(other, &read), noErr);
    EXPECT_EQ(read.status, -1) << "a frame without a link";
    // Each mode keeps frame links in its own storage, so the link written in mode 0 stays on the
    // frame but is not found in mode 1.
    gOperatingMode = 1;
    EXPECT_EQ(ReadFrameLink(frame, &read), noErr);
    EXPECT_EQ(read.status, -1) << "the VDP link is not the Catalog mode's";
    gOperatingMode = 0;

    // A damaged record: the decoder's error, the status still -1, the block freed.
    const int32 blocks = host::MemoryServiceControl::LiveBlocks();
    Ptr damaged = TLWNewPtr(6);
    // The count is given explicitly because the bytes contain zeros, at which a string function
    // would stop.
    std::memcpy(damaged, "\0\0\0\x40\0\x01", 6);
    // The block is not freed here, yet the count below must equal the one taken before it was
    // allocated. The writing call therefore takes the block over, and callers must not dispose of
    // it.
    ASSERT_TRUE(WriteSlugRecord(other, kSlugOnPageItem, kSlugFrameLink, damaged, 6, 0));
    EXPECT_EQ(ReadFrameLink(other, &read), kLinkTagBadEntryErr);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);

    // Items that are not in the document: nothing found, nothing written.
    const UIDRef stray(fDataBase, UID(999999));
    EXPECT_EQ(ReadFrameLink(stray, &read), noErr);
    EXPECT_EQ(read.status, -1);
    // Reading and writing differ on purpose in the checks: finding no link is a normal answer with
    // noErr and status -1, while a link that could not be stored is reported as kLinkNotDoneErr.
    EXPECT_EQ(WriteFrameLink(stray, &link), kLinkNotDoneErr);
    EXPECT_EQ(WriteFrameLink(UIDRef(), &link), kLinkNotDoneErr);
    EXPECT_EQ(WriteFrameLink(frame, nullptr), kLinkNotDoneErr);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
}

// "Hello world": links inserted directly into the story, and the ones found after and before a range.
TEST_F(SelectionWrappers, LinksInsertedIntoAStoryAreFoundAfterAndBeforeARange) {
    const dbLinkRec first = LinkWithKey("first");
    const dbLinkRec second = LinkWithKey("second");
    int32 linkStart = -1;
    int32 linkLength = -1;
    ASSERT_EQ(InsertLinkIntoTextModel(fStory.get(), 0, 5, nullptr, 0, &first, &linkStart, &linkLength, noErr),
              noErr);
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(0, 5));
    // The first link was laid over existing text without a placeholder, so nothing moved and
    // "world" still starts at 6.
    ASSERT_EQ(
        InsertLinkIntoTextModel(fStory.get(), 6, 5, nullptr, 0, &second, &linkStart, &linkLength, noErr),
        noErr);
    EXPECT_EQ(KeyOfTagAt(2), "first");
    EXPECT_EQ(KeyOfTagAt(8), "second");

    // The rows follow one rule: a next link starts at or after the position, a previous one ends
    // at or before it. From 8, inside the second link, the previous one is therefore the first;
    // from 5, the exclusive end of the first link, it is still the first; from 1 there is none.
    struct Case {
        const char* what;
        bool next;
        int32 start;
        int32 length;
        OSErr result;
        std::string key;
        std::pair<int32, int32> range;
    } cases[] = {
        {"next of a caret at a link's start is that link", true, 0, 0, noErr, "first", {0, 5}},
        {"next after the first link", true, 2, 0, noErr, "second", {6, 5}},
        {"nothing after the last", true, 7, 0, kLinkNotDoneErr, "", {-7, -7}},
        {"previous before the second", false, 8, 0, noErr, "first", {0, 5}},
        {"previous from the space between", false, 5, 0, noErr, "first", {0, 5}},
        {"nothing before the first", false, 1, 0, kLinkNotDoneErr, "", {-7, -7}},
        {"a range past the story", true, 400, 3, kLinkNotDoneErr, "", {-7, -7}},
        {"a negative range", false, -5, 2, kLinkNotDoneErr, "", {-7, -7}},
    };
    for (const Case& find : cases) {
        SCOPED_TRACE(find.what);
        dbLinkRec link = LinkWithKey("");
        // The -7 is no value the routines would report, so finding it again proves that a failed
        // search leaves the range outputs alone.
        linkStart = linkLength = -7;
        const OSErr result = find.next ? GetNextLinkInStory(fStory.get(), find.start, find.length, &link,
                                                            &linkStart, &linkLength)
                                       : GetPreviousLinkInStory(fStory.get(), find.start, find.length, &link,
                                                                &linkStart, &linkLength);
        EXPECT_EQ(result, find.result);
        // An empty expected key stands for no link found, which ties the three expectations on
        // status, key and range together.
        EXPECT_EQ(link.status, find.key.empty() ? -1 : 0);
        EXPECT_EQ(FromPString(link.key), find.key);
        EXPECT_EQ(std::make_pair(linkStart, linkLength), find.range);
    }

    // The other mode's tags are not links of the current one.
    gOperatingMode = 1;
    dbLinkRec link = LinkWithKey("");
    // The search starts at 0, where the first link begins in mode 0, so the mode is all that hides
    // it.
    EXPECT_EQ(GetNextLinkInStory(fStory.get(), 0, 0, &link, &linkStart, &linkLength), kLinkNotDoneErr);
    EXPECT_EQ(link.status, -1);
}

TEST_F(SelectionWrappers, InsertingALinkReplacesTheRangeByThePlaceholderAndTagsIt) {
    const dbLinkRec link = LinkWithKey("Name");
    const PMString placeholder("Name", PMString::kNoTranslate);
    const PMString empty;
    // The tag covers the placeholder, or the range itself without one, less one character if
    // excludeLast is set. "Name" at 6 gives 6 and 4, or 6 and 3 with the last left out, though all
    // four letters go into the text.
    struct Case {
        const char* what;
        int32 start;
        int32 length;
        const PMString* placeholder;
        int16 excludeLast;
        std::string text; // the story's main text afterwards
        std::pair<int32, int32> tag;
    } cases[] = {
        {"a placeholder at a caret", 6, 0, &placeholder, 0, "Hello Nameworld", {6, 4}},
        {"its last character left out", 6, 0, &placeholder, 1, "Hello Nameworld", {6, 3}},
        {"a placeholder over a word", 6, 5, &placeholder, 0, "Hello Name", {6, 4}},
        {"no placeholder: the range itself", 0, 5, nullptr, 0, "Hello world", {0, 5}},
        {"an empty placeholder: the range itself", 0, 5, &empty, 1, "Hello world", {0, 4}},
    };
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    for (const Case& insert : cases) {
        SCOPED_TRACE(insert.what);
        int32 linkStart = -1;
        int32 linkLength = -1;
        // The sequence joins the text change and the tag into one step, so that the single Undo
        // below removes both. It has to be ended before that Undo.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        EXPECT_EQ(InsertLinkIntoTextModel(fStory.get(), insert.start, insert.length, insert.placeholder,
                                          insert.excludeLast, &link, &linkStart, &linkLength, noErr),
                  noErr);
        CmdUtils::EndCommandSequence(sequence);
        EXPECT_EQ(Text().substr(0, insert.text.size()), insert.text);
        EXPECT_EQ(std::make_pair(linkStart, linkLength), insert.tag);
        int32 tagStart = -1;
        int32 tagLength = -1;
        // The extent is read back from the story too, so the reported range and the real tag
        // cannot differ unnoticed.
        EXPECT_EQ(KeyOfTagAt(insert.tag.first, &tagStart, &tagLength), "Name");
        EXPECT_EQ(std::make_pair(tagStart, tagLength), insert.tag);
        ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
        // The next row counts its indices from the original text, so the test stops if the Undo
        // did not restore it.
        ASSERT_EQ(Text().substr(0, 11), "Hello world");
    }
}

TEST_F(SelectionWrappers, InsertingALinkOfNoCharactersOrOnBadInputChangesNothing) {
    const dbLinkRec link = LinkWithKey("Name");
    const PMString empty;
    const PMString placeholder("Name", PMString::kNoTranslate);
    const int32 blocks = host::MemoryServiceControl::LiveBlocks();
    // Set once for all rows, because none of them may write a range; a value written by one row
    // would show in every later one as well.
    int32 linkStart = -7;
    int32 linkLength = -7;
    // The rows fall into two groups: with nothing to tag, or no story or link given, the call
    // succeeds without acting, while an incoming status or a placeholder at an impossible range
    // gives an error. One character less the excluded last leaves none, so that row belongs to the
    // first group.
    struct Case {
        const char* what;
        ITextModel* model;
        int32 start;
        int32 length;
        const PMString* placeholder;
        int16 excludeLast;
        const dbLinkRec* link;
        OSErr status;
        bool failed; // a non-zero result
    } cases[] = {
        {"an empty placeholder and length 0", fStory.get(), 3, 0, &empty, 0, &link, noErr, false},
        {"no placeholder and length 0", fStory.get(), 3, 0, nullptr, 0, &link, noErr, false},
        {"one character, left out", fStory.get(), 3, 1, nullptr, 1, &link, noErr, false},
        {"an incoming status", fStory.get(), 0, 5, &placeholder, 0, &link, 6, true},
        {"no story", nullptr, 0, 5, nullptr, 0, &link, noErr, false},
        {"no link", fStory.get(), 0, 5, &placeholder, 0, nullptr, noErr, false},
        {"a placeholder past the story", fStory.get(), 300, 2, &placeholder, 0, &link, noErr, true},
        {"a negative range", fStory.get(), -4, 2, &placeholder, 0, &link, noErr, true},
    };
    for (const Case& insert : cases) {
        SCOPED_TRACE(insert.what);
        const OSErr result =
            InsertLinkIntoTextModel(insert.model, insert.start, insert.length, insert.placeholder,
                                    insert.excludeLast, insert.link, &linkStart, &linkLength, insert.status);
        // The exact code is left open for refused ranges; an incoming status, however, must come
        // back as it was.
        EXPECT_EQ(result != noErr, insert.failed) << result;
        if (insert.status != noErr) {
            EXPECT_EQ(result, insert.status);
        }
        // The row without a link does bring a placeholder, so this also shows that the link is
        // checked before any text is replaced.
        EXPECT_EQ(Text().substr(0, 11), "Hello world");
        EXPECT_EQ(KeyOfTagAt(3), "");
        EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(-7, -7));
    }
    // Compared after all rows, so a block kept by any of the early returns would show here.
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
}

// The tag cannot be laid over the text: an alert, and the manager's error instead of success.
TEST_F(SelectionWrappers, AFailedTagIsReportedAndReturned) {
    const dbLinkRec link = LinkWithKey("Name");
    int32 linkStart = -7;
    int32 linkLength = -7;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    RefuseFirst refuse("Apply Attributes");
    processor->InstallInterceptor(&refuse);
    // The expected alert has to be announced before the call that raises it.
    host::UIScript::ExpectAlert("could not be applied");
    EXPECT_NE(InsertLinkIntoTextModel(fStory.get(), 0, 5, nullptr, 0, &link, &linkStart, &linkLength, noErr),
              noErr);
    // The interceptor is a local object known to the processor by address, so it must be removed
    // before it goes out of scope, and before the second attempt below.
    processor->RemoveInterceptor(&refuse);
    // Confirms that the refused command was really issued; without this the error could have come
    // from somewhere else.
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(KeyOfTagAt(2), "");
    // The range outputs are written on success alone, so a caller never receives the place of a
    // tag that does not exist.
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(-7, -7));

    // Without a placeholder, a range outside the story reaches the manager, which refuses it.
    host::UIScript::ExpectAlert("could not be applied");
    EXPECT_NE(
        InsertLinkIntoTextModel(fStory.get(), 200, 5, nullptr, 0, &link, &linkStart, &linkLength, noErr),
        noErr);
    EXPECT_EQ(Text().substr(0, 11), "Hello world");
}
} // namespace
