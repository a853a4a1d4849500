// Whether a page item carries variable links, for the item itself, its text and a frame anchored in its
// text, before and after the document is saved and opened again; and the control-box query.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "HostDocumentFiles.h"
#include "drivers/MergeStages.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/layout/PageItemChecks.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Builds the stored bytes of a link with the given key. The key is kept as a length byte and its
// characters, so it must fit the key field and 255 bytes. The encoder allocates the block; its
// size gives the byte count, since the data may contain zeros, and it is disposed of once copied.
std::string LinkBlob(const std::string& key) {
    dbLinkRec record{};
    record.key[0] = static_cast<uint8>(key.size());
    std::memcpy(record.key + 1, key.data(), key.size());
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&record, &blob, 0), 0);
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

class PageItemChecks : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        // LastStatus is a global, so an error left by one test would still be there for the next.
        LastStatus = noErr;
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    // Attaches raw bytes to a page item as a record of the given type. A result of 1 from the
    // write means success here, unlike the calls that return 0.
    void Store(UID item, uint32 type, const std::string& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(
            WriteSlugRecord(Ref(item), kSlugOnPageItem, type, data, static_cast<uint32>(bytes.size()), 0), 1);
    }
    // Frames are 100 high, so the tests place them 200 apart and they do not overlap.
    UID TextFrameWith(PMReal top, const std::string& text) {
        const UID frame = host::AddTextFrame(Spread(), PMRect{0, top, 300, top + 100});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return frame;
    }
    int8 HasLinks(UID item) {
        // Starts at -1, so an answer that was never set matches neither 0 nor 1.
        int8 has = -1;
        EXPECT_EQ(PageItemHasLinks(Ref(item), &has), 0);
        return has;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    TempFolder fFolder{"pageitemchecks"};
};

TEST_F(PageItemChecks, LinksAreFoundOnTheFrameInItsTextAndInAFrameAnchoredThere) {
    const UID linkedFrame = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{400, 0, 450, 50});
    Store(linkedFrame, kSlugFrameLink, LinkBlob("3"));
    const UID linkedText = TextFrameWith(0, "Dear customer");
    {
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, linkedText));
        // Position 5 and length 8 cover the word "customer", so the link sits inside the text and
        // the frame itself has none.
        ASSERT_EQ(Tag(story.get(), 5, 8, "Tessaro", 4, LinkBlob("7")), kSuccess);
    }
    const UID holder = TextFrameWith(200, "Anchor here");
    {
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, holder));
        // Position 6 is right after "Anchor". The holder has no link on its frame or in its text,
        // so the answer 1 can only come from following the anchored frame.
        const UID anchored = host::AnchorNewFrame(story.get(), 6, PMRect{0, 0, 20, 20});
        ASSERT_TRUE(anchored.IsValid());
        Store(anchored, kSlugFrameLink, LinkBlob("9"));
    }
    const UID otherOwner = TextFrameWith(400, "Other owner");
    {
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, otherOwner));
        // The link bytes are the same as in the linked text; the owner name and the number after
        // it differ. The bytes alone must not make it count as a link.
        ASSERT_EQ(Tag(story.get(), 0, 5, "Valorin", 5, LinkBlob("7")), kSuccess);
    }
    const UID plainText = TextFrameWith(600, "Nothing here");
    const UID plainFrame = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{400, 100, 450, 150});

    const struct {
        const char* name;
        UID item;
        int8 has;
    } cases[] = {
        {"frame link", linkedFrame, 1},           {"text link", linkedText, 1},
        {"link in an anchored frame", holder, 1}, {"another owner's tag", otherOwner, 0},
        {"plain text frame", plainText, 0},       {"plain frame", plainFrame, 0},
    };
    // The first round checks the document as built, then saves, closes and reopens it. The second
    // repeats the same cases on what was read from the file.
    for (int32 round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? " after reopening" : ""));
            EXPECT_EQ(HasLinks(c.item), c.has);
        }
        if (round == 0) {
            const std::string path = fFolder.Path() + "/links.dtpdoc";
            std::string problem;
            ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
            host::DocumentFile::Close(fDocument);
            fDocument = host::DocumentFile::Open(IDFile(path), false, &problem);
            ASSERT_NE(fDocument, nullptr) << problem;
            // The cases hold UIDs, which stay the same across saving, but Ref pairs them with
            // fDataBase. Without this line the second round would use the database of the closed
            // document.
            fDataBase = GetDataBase(fDocument);
        }
    }
    EXPECT_EQ(PageItemHasLinks(Ref(plainFrame), nullptr), 0);
}

TEST_F(PageItemChecks, AControlBoxAnswersItsKind) {
    const UID box = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 50, 50});
    const UID plain = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{100, 0, 150, 50});
    // Four bytes, lowest first, make the number 3. The braces build the string byte by byte; a
    // plain literal would end at the first zero.
    Store(box, kSlugControlBox, std::string{3, 0, 0, 0});

    int8 isBox = -1;
    int32 kind = -1;
    EXPECT_EQ(QueryControlBoxKind(Ref(box), &isBox, &kind), 0);
    EXPECT_EQ(isBox, 1);
    EXPECT_EQ(kind, 3);
    isBox = -1;
    kind = -1;
    EXPECT_EQ(QueryControlBoxKind(Ref(plain), &isBox, &kind), 0);
    EXPECT_EQ(isBox, 0);
    // For an item that is no control box the kind is left as it was, so a caller must look at
    // isBox before using it.
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(QueryControlBoxKind(Ref(box), &isBox, nullptr), 0);
    EXPECT_EQ(isBox, 1);
    // Both outs may be null and the item may be invalid; the query still returns 0, so the result
    // alone does not tell whether there was a box.
    EXPECT_EQ(QueryControlBoxKind(UIDRef(), nullptr, nullptr), 0);
}
} // namespace
