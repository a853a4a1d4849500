// The story processors that change how links look: the proof names each link in place of its text and
// keeps the story's closing mark; the optimiser cuts links to their first character but for the links
// a merge would not refill, barcode stories and links of nothing but a closing mark; the toggle swaps
// tag texts both ways and keeps a tag whose text is empty; the trace stops asking once told "No".
#include "LinkDocumentFixture.h"

#include "FakeModule.h"
#include "UIScript.h"
#include "foundation/LVTRGlobals.h"
#include "walkers/callbacks/proofing/LVTRDisplayCallbacks.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/callbacks/reports/LVTRReportCallbacks.h"
#include "walkers/document/LVTRDocumentData.h"

namespace {
using namespace link_documents;

constexpr PMIID kTwoDBarcodeIID{0x169B00};

std::string BlobOf(const dbLinkRec& link) {
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

// Sets the lock on the link itself. The optimiser test also needs the other case, a lock on the
// extraction record the link names.
std::string LockedLinkBlob(const std::string& key, const std::string& record) {
    dbLinkRec link{};
    CopyPStringToField(link.key, PStr(key), sizeof link.key);
    CopyPStringToField(link.extractionRecord, PStr(record), sizeof link.extractionRecord);
    link.locked = 1;
    return BlobOf(link);
}

// The optimiser's link handling on a link the test places by hand, for the shapes a scan never offers.
class OptimizeProbe : public LVTROptimizeStoryCallback {
public:
    OptimizeProbe() : LVTROptimizeStoryCallback(0, 0, PMString()) {}
    // Fills in by hand the fields a scan would have set before it calls ProcessLink, so the test
    // can choose the range and the thread-end flag freely. The range end is set to the whole
    // story, which makes any shortening visible afterwards.
    void Run(ITextModel* model, const std::string& record, int32 start, int32 length, int32 atThreadEnd) {
        link.key[0] = 0;
        CopyPStringToField(link.extractionRecord, PStr(record), sizeof link.extractionRecord);
        linkStart = start;
        linkLength = length;
        linkAtThreadEnd = atThreadEnd;
        rangeEnd = model->TotalLength();
        ProcessLink(model);
    }
    int32 LinkLength() const { return linkLength; }
    int32 RangeEnd() const { return rangeEnd; }
    int32 Total() const { return total; }
};

class ProofCallbacks : public LinkDocument {
protected:
    void TearDown() override {
        // The flag is global and the proof test leaves it set to 1, so it is put back before the
        // base class tears down the rest.
        showLinkKeys = 0;
        LinkDocument::TearDown();
    }
    // A template, so it takes each of the story processors by its own type. A bad status is
    // reported but does not stop the walk.
    template <class Processor> int32 WalkWith(Processor& processor) {
        EXPECT_EQ(processor.GetStatus(), 0);
        return WalkDocumentStories(fDocument, &processor);
    }
    int32 Proof() {
        // Each pass gets a new callback, so no counts or positions carry over from an earlier one.
        LVTRProofStoryCallback proof(0, 0, PMString("Proofing"));
        return WalkWith(proof);
    }
    int32 Optimize() {
        LVTROptimizeStoryCallback optimize(0, 0, PMString("Optimizing"));
        return WalkWith(optimize);
    }
};

// Key "1" is shown only when asked for, while another key such as "7" appears in both settings.
TEST_F(ProofCallbacks, TheProofNamesEachLinkAndShowsKeysAsAsked) {
    const struct {
        std::string key;
        int16 showKeys;
        std::string expected;
    } cases[] = {
        {"1", 0, "Dear «Name», hi"},
        {"1", 1, "Dear «Name(1)», hi"},
        {"7", 0, "Dear «Name(7)», hi"},
        {"7", 1, "Dear «Name(7)», hi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + (c.showKeys ? " with keys shown" : ""));
        // Each case adds a story to the same document, so the walk also goes over the stories of
        // earlier cases; only the newest is compared.
        InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Dear Anna Berg, hi");
        ASSERT_EQ(Tag(story.get(), 5, 9, "Tessaro", 1, LinkBlob(c.key, "Name")), kSuccess);
        showLinkKeys = c.showKeys;
        EXPECT_EQ(Proof(), 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
        // The 9 are the characters outside the link, "Dear " with 5 and ", hi" with 4. "Dear
        // «Name», hi" has 15 characters, which leaves 6 for the link. Counting bytes would be
        // wrong, as each guillemet takes two in UTF-8.
        const int32 proofLength = static_cast<int32>(PMString::FromUTF8(c.expected).CharCount()) - 9;
        EXPECT_EQ(LinkRangesOf(story.get()), (std::vector<std::pair<int32, int32>>{{5, proofLength}}))
            << "the link lies over its proof text";
    }
}

TEST_F(ProofCallbacks, TheProofOfALinkEndingItsStoryKeepsTheClosingMarkAndProofsTheNext) {
    // The second link runs over the story's closing mark, the first ends before it.
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "ab cd");
    ASSERT_EQ(Tag(story.get(), 0, 2, "Tessaro", 1, LinkBlob("1", "Zip")), kSuccess);
    // The text has five characters, so the closing mark is at 5 and the range of 3 from position 3
    // covers "c", "d" and the mark.
    ASSERT_EQ(Tag(story.get(), 3, 3, "Tessaro", 2, LinkBlob("1", "Missing")), kSuccess);
    EXPECT_EQ(Proof(), 0);
    EXPECT_EQ(StoryText(story.get()), "«Zip» «Missing»")
        << "a link the definition lacks is proofed by its name";
    // The text is 5 characters, a space and 9 characters, 15 in all, plus the one mark. Had the
    // proof replaced or doubled the mark, the total would not be 16.
    EXPECT_EQ(story->TotalLength(), 16) << "one closing mark";
    InterfacePtr<ITextModel> broken = NewFrameStory(fDocument, "xy zz");
    // These bytes are no encoded link. The good tag after it in the same story must still be
    // proofed, so a failed decode may not end the pass.
    ASSERT_EQ(Tag(broken.get(), 0, 2, "Tessaro", 3, "no blob"), kSuccess);
    ASSERT_EQ(Tag(broken.get(), 3, 2, "Tessaro", 4, LinkBlob("1", "City")), kSuccess);
    EXPECT_EQ(Proof(), 0);
    EXPECT_EQ(StoryText(broken.get()), "xy «City»") << "a tag that does not decode is no link";
    EXPECT_EQ(LastStatus, 0);
}

TEST_F(ProofCallbacks, TheOptimizerLeavesTheLinksAMergeWouldNotRefill) {
    AddRecord("Fixed", 0)->locked = 1;
    AddRecord("Kept", 0)->nodata = 1;
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Anna Berg|Fixed|Kept|Own|X|Lost|");
    // The bars stay untagged and fix the offsets: the links start at 0, 10, 16, 21, 25 and 27.
    ASSERT_EQ(Tag(story.get(), 0, 9, "Tessaro", 1, LinkBlob("1", "Name")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 10, 5, "Tessaro", 2, LinkBlob("1", "Fixed")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 16, 4, "Tessaro", 3, LinkBlob("1", "Kept")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 21, 3, "Tessaro", 4, LockedLinkBlob("1", "Name")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 25, 1, "Tessaro", 5, LinkBlob("1", "Name")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 27, 4, "Tessaro", 6, LinkBlob("1", "Missing")), kSuccess);
    EXPECT_EQ(Optimize(), 0);
    EXPECT_EQ(StoryText(story.get()), "A|Fixed|Kept|Own|X|Lost|")
        << "a locked record, a no-data 1 record, a locked link, a one-character link and an unknown one stay";
    // Cutting "Anna Berg" to "A" removes 8 characters, so each later link moves from 10 to 2, 16
    // to 8, 21 to 13, 25 to 17 and 27 to 19, with its length unchanged.
    EXPECT_EQ(LinkRangesOf(story.get()),
              (std::vector<std::pair<int32, int32>>{{0, 1}, {2, 5}, {8, 4}, {13, 3}, {17, 1}, {19, 4}}));
    EXPECT_EQ(LastStatus, 0) << "an unknown link is no error";
}

TEST_F(ProofCallbacks, TheOptimizerPassesOverBarcodeStoriesAndClosingMarks) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Anna Berg");
    ASSERT_EQ(Tag(story.get(), 0, 9, "Tessaro", 1, LinkBlob("1", "Name")), kSuccess);
    {
        // The fake module answers only inside this block. Once it is gone, the same story is no
        // longer taken for a barcode, and the probe below can shorten it.
        ScopedFakeModule<0> barcodes(kTwoDBarcodeIID, [](ModuleCallBlock* block) {
            // Writes 1 through slots 6 and 9 and reports status 0; with these answers the
            // optimiser leaves the story alone.
            auto& slots = static_cast<ModuleDataBlock*>(block->data)->slots;
            *static_cast<uint8*>(GetModuleSlot(slots, 6)) = 1;
            *static_cast<uint8*>(GetModuleSlot(slots, 9)) = 1;
            block->status = 0;
        });
        EXPECT_EQ(Optimize(), 0);
        // Shows that the module was asked. Without this, unchanged text could also mean that the
        // optimiser never reached the story.
        EXPECT_GT(barcodes.Calls(), 0);
        EXPECT_EQ(StoryText(story.get()), "Anna Berg") << "the barcode's data stays whole";
    }

    // A link of nothing but its thread's closing mark changes nothing, not even the scan's counts.
    OptimizeProbe probe;
    ASSERT_EQ(probe.GetStatus(), 0);
    const int32 length = story->TotalLength();
    // The story is 9 characters and its mark, length 10, so this link is the single position 9,
    // flagged as the thread's end.
    probe.Run(story.get(), "Name", length - 1, 1, 1);
    EXPECT_EQ(probe.LinkLength(), 1);
    EXPECT_EQ(probe.RangeEnd(), length);
    EXPECT_EQ(probe.Total(), 0);
    EXPECT_EQ(StoryText(story.get()), "Anna Berg");
    // Of the nine characters one stays and eight go. The link length becomes 1, the range end
    // drops from 10 to 2 and the running total is -8, which a scan needs to keep its place in the
    // shortened text.
    probe.Run(story.get(), "Name", 0, 9, 0);
    EXPECT_EQ(StoryText(story.get()), "A");
    EXPECT_EQ(probe.LinkLength(), 1);
    EXPECT_EQ(probe.RangeEnd(), length - 8);
    EXPECT_EQ(probe.Total(), -8);
}

TEST_F(ProofCallbacks, TheOptimizerNeedsTheDefinitionInEffect) {
    GetCurrentDefinitionName()[0] = 0;
    LVTROptimizeStoryCallback optimize(0, 0, PMString());
    EXPECT_EQ(optimize.GetStatus(), 1);
    LastStatus = 0;
}

TEST_F(ProofCallbacks, TheToggleSwapsTagTextsBothWaysAndKeepsATagWithoutText) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Anna and Bo");
    ASSERT_EQ(Tag(story.get(), 0, 4, "Tessaro", 1, LinkBlob("1", "Name")), kSuccess);
    // A tag of another owner. It changes with the toggle too, but LinkRangesOf looks for "Tessaro"
    // by default, so the range checks below see only the first tag.
    ASSERT_EQ(Tag(story.get(), 9, 2, "Other", 2, LinkBlob("1", "Name")), kSuccess);
    // Each call makes a new callback after the display mode has been set, so the mode must be
    // changed before toggling.
    const auto toggle = [&] {
        LVTRToggleStoryCallback callback;
        return WalkWith(callback);
    };
    ASSERT_EQ(SetLinkDisplayMode(1), 0);
    EXPECT_EQ(toggle(), 0);
    EXPECT_EQ(StoryText(story.get()), "Highlight and Highlight") << "every owner's tags";
    // The tag grows with its text, from 4 characters to the 9 of "Highlight", and shrinks to the 5
    // of "Spare" in the other mode. If it did not follow the text, the next toggle would replace
    // the wrong range.
    EXPECT_EQ(LinkRangesOf(story.get()), (std::vector<std::pair<int32, int32>>{{0, 9}}));
    ASSERT_EQ(SetLinkDisplayMode(0), 0);
    EXPECT_EQ(toggle(), 0);
    EXPECT_EQ(StoryText(story.get()), "Spare and Spare");
    EXPECT_EQ(LinkRangesOf(story.get()), (std::vector<std::pair<int32, int32>>{{0, 5}}));

    // A tag whose text for the mode is empty: its characters, and so the tag, stay.
    InterfacePtr<IDataTagAttr> empty =
        NewTag<IDataTagAttr>(kDataTagAttrBoss, "Tessaro", 3, LinkBlob("1", "Zip"));
    // The mode is still 0 here, the one that shows the spare text, so it is this text that has to
    // be empty. Replacing the characters with nothing would remove the tag along with them.
    empty->SetSpare(PMString());
    AttributeBossList list;
    list.ApplyAttribute(empty.get());
    InterfacePtr<ITextModel> kept = NewFrameStory(fDocument, "12345");
    ASSERT_EQ(ApplyList(kept.get(), 0, 5, list), kSuccess);
    EXPECT_EQ(toggle(), 0);
    EXPECT_EQ(StoryText(kept.get()), "12345");
    EXPECT_EQ(LinkRangesOf(kept.get()), (std::vector<std::pair<int32, int32>>{{0, 5}}));
}

// Three links stand at 0, 2 and 4, but only two alerts are scripted. After the "No" at the second
// one the walk must finish without asking about the third.
TEST_F(ProofCallbacks, TheTraceAsksNoMoreOnceToldNo) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "a b c");
    for (int32 n = 0; n < 3; ++n)
        ASSERT_EQ(Tag(story.get(), 2 * n, 1, "Tessaro", n + 1, LinkBlob("1", "Name")), kSuccess);
    host::UIScript::ExpectAlert("Tag \"Highlight\" at 0, 1 characters long", "Yes");
    host::UIScript::ExpectAlert("Tag \"Highlight\" at 2, 1 characters long", "No");
    LVTRTraceStoryCallback trace;
    // Answering "No" is no failure: the walk still returns 0.
    EXPECT_EQ(WalkWith(trace), 0);
    // Nothing pending means both alerts did appear, so the trace did not stop too early either.
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_EQ(StoryText(story.get()), "a b c");
}

TEST(OversetReportText, IsCutAtUnitsWithoutSplittingAPair) {
    // The text is 71 single units, a surrogate pair at units 71 and 72, then two more letters, 75
    // units in all. A cut at 72 falls inside the pair and gives 71; a cut at 73 falls just after
    // it and keeps it.
    const PMString text(std::u16string(71, u'x') + u"\U0001F600yz");
    EXPECT_EQ(CutTextAtUnits(text, 72).CharCount(), 71) << "the pair would be cut: it goes whole";
    EXPECT_EQ(CutTextAtUnits(text, 73).CharCount(), 73);
    // Text shorter than the limit comes back unchanged.
    EXPECT_EQ(CutTextAtUnits(PMString("short"), 72), PMString("short"));
}

} // namespace
