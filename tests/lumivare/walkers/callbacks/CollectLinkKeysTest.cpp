// The key collectors: the frame-kind filter, keys compared whole when duplicates are left out, and a
// document walked with both collectors (frame links, text links, an inline graphic inside a text link).
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "HostDocuments.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Encodes a link that has only a key, and returns the blob as a string that the tests can pass
// around by value.
std::string Blob(const std::string& key) {
    dbLinkRec record{};
    CopyPStringToField(record.key, PStr(key), sizeof record.key);
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&record, &blob, 0), 0);
    // The size is taken from the block, because the encoded bytes may contain zeros that would end
    // a C string early. The copy has to be made before the block is disposed of.
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

// A key counts as a repeat only if it equals a whole entry of the list. "1" is contained in "10",
// so a plain text search would drop it; the first case expects "10, 1, 0".
TEST(CollectLinkKeys, DuplicatesAreWholeKeys) {
    const struct {
        const char* label;
        // The list may already hold keys when the collector starts: with "7, 1" the new 1 and 7
        // are left out and only 71 is added.
        const char* start;
        std::vector<std::string> keys;
        int32 allowDuplicates;
        const char* expected;
    } cases[] = {
        {"1 after 10 is no repeat", "", {"10", "1", "10", "1", "0"}, 0, "10, 1, 0"},
        {"repeats allowed", "", {"10", "1", "10"}, 1, "10, 1, 10"},
        {"the caller's keys count", "7, 1", {"1", "7", "71"}, 0, "7, 1, 71"},
        {"UTF-8 keys", "", {"Zo\xC3\xAB", "Zo\xC3\xAB"}, 0, "Zo\xC3\xAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PMString keys = PMString::FromUTF8(c.start);
        for (const std::string& key : c.keys)
            AppendLinkKey(&keys, PStr(key), PMString(", ", PMString::kNoTranslate), c.allowDuplicates);
        EXPECT_EQ(keys.GetUTF8String(), c.expected);
    }
    // A null list is accepted; there is nothing to compare, the call only has to return.
    AppendLinkKey(nullptr, PStr("1"), PMString(", "), 0);
}

class CollectKeysInDocument : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        // The test with an unreadable record leaves LastStatus set, so the global is cleared here
        // for the tests that follow.
        LastStatus = 0;
        InProgramLumivare::TearDown();
    }
    UIDRef Spread() const { return UIDRef(fDataBase, FirstSpread(fDocument)); }
    static void SetFrameLink(const UIDRef& item, const std::string& bytes) {
        Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        // WriteSlugRecord reports success as 1, not as 0 like the encoder and the callbacks.
        ASSERT_EQ(WriteSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, block,
                                  static_cast<uint32>(bytes.size()), 0),
                  1);
    }
    InterfacePtr<ITextModel> TextFrame(const PMRect& bounds, const std::string& text, UIDRef* frame) {
        *frame = UIDRef(fDataBase, host::AddTextFrame(Spread(), bounds));
        // The story is looked up through the frame, so the caller's `frame` has to be filled in
        // first.
        InterfacePtr<ITextModel> story =
            Story(fDocument, host::GetTextFrameStory(fDataBase, frame->GetUID()));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return story;
    }
    std::string Collect(int32 frameKind, int32 allowDuplicates) {
        // Both collectors append to this one string. The result therefore shows the order in which
        // the walk met frames and text, and a key found by one collector counts as a duplicate for
        // the other.
        PMString keys;
        const PMString separator("|", PMString::kNoTranslate);
        LVTRCollectFrameLinkKeysCallback frames(0, PMString(), frameKind, &keys, separator, allowDuplicates);
        LVTRCollectTextLinkKeysCallback stories(0, PMString(), &keys, separator, allowDuplicates);
        EXPECT_EQ(frames.GetStatus(), 0);
        EXPECT_EQ(stories.GetStatus(), 0);
        WalkDocumentPageItems(fDocument, &frames, &stories, 0, 0, kWalkDocumentPages, 0, 0, nullptr, nullptr,
                              nullptr, 0);
        return keys.GetUTF8String();
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(CollectKeysInDocument, FrameKindChoosesTheFramesWhoseLinksAreListed) {
    const UIDRef picture(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, {300, 10, 400, 100}));
    SetFrameLink(picture, Blob("P"));
    UIDRef text;
    InterfacePtr<ITextModel> story = TextFrame({10, 10, 200, 100}, "10 1 10 x", &text);
    SetFrameLink(text, Blob("T"));
    // The tags cover "10" at 0, "1" at 3, "10" at 5 and "x" at 8. The last has another owner, and
    // its key "other" must not turn up in any result.
    Tag(story.get(), 0, 2, "Tessaro", 1, Blob("10"));
    Tag(story.get(), 3, 1, "Tessaro", 2, Blob("1"));
    Tag(story.get(), 5, 2, "Tessaro", 3, Blob("10"));
    Tag(story.get(), 8, 1, "Valorin", 4, Blob("other"));

    // Kind 0 lists text frames, 1 graphic frames, 2 both and 3 neither; the text links are
    // collected whatever the kind. With kind 2 and duplicates allowed, the frame gives T, its
    // story 10, 1 and 10, and then the picture gives P.
    const struct {
        int32 frameKind;
        int32 allowDuplicates;
        const char* expected;
    } cases[] = {
        // The walker takes a layer's items from the front: the text frame, then the picture.
        {0, 0, "T|10|1"}, {1, 0, "10|1|P"}, {2, 0, "T|10|1|P"}, {2, 1, "T|10|1|10|P"}, {3, 0, "10|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameKind);
        EXPECT_EQ(Collect(c.frameKind, c.allowDuplicates), c.expected);
        EXPECT_EQ(AcceptFrameKind(text, c.frameKind), c.frameKind == 0 || c.frameKind == 2);
        EXPECT_EQ(AcceptFrameKind(picture, c.frameKind), c.frameKind == 1 || c.frameKind == 2);
    }
}

TEST_F(CollectKeysInDocument, AnInlineGraphicIsReportedByItsFrameNotAsText) {
    UIDRef text;
    InterfacePtr<ITextModel> story = TextFrame({10, 10, 300, 200}, "ab cd", &text);
    // Anchoring the frame puts one character into the text at index 2, so the tag set below from 1
    // over 3 characters covers "b", the anchor and the space.
    const UIDRef inlineFrame(fDataBase, host::AnchorNewFrame(story.get(), 2, {0, 0, 10, 10}));
    ASSERT_TRUE(inlineFrame.IsValid());
    SetFrameLink(inlineFrame, Blob("inline"));
    // "ab", the anchor and " cd": the link over the anchor is no text link.
    ASSERT_EQ(Tag(story.get(), 1, 3, "Tessaro", 1, Blob("covering")), kSuccess);
    // The frame collector lists the key of the inline frame, while the key "covering" is left out
    // although its tag also spans ordinary characters.
    EXPECT_EQ(Collect(2, 0), "inline");
}

TEST_F(CollectKeysInDocument, ARecordThatDoesNotDecodeIsNotListed) {
    const UIDRef picture(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, {300, 10, 400, 100}));
    // The length 11 is given explicitly, 4 bytes and the 7 letters of "garbage"; without it the
    // string would end at the first zero byte.
    SetFrameLink(picture, std::string("\0\0\0\x0Bgarbage", 11));
    EXPECT_EQ(Collect(2, 0), "");
    // The record is left out of the list, but the failure still shows in the global status.
    EXPECT_NE(LastStatus, 0);
}

} // namespace
