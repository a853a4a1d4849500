// The identity of data tags and the two tag creators: owners by mode, unique ids from the tick clock,
// nothing made for an unknown mode, and tags that keep everything through save and reopen.
#include "ClockControl.h"
#include "HostDocumentFiles.h"
#include "IAttributeStrand.h"
#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "TextBuilding.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWMemory.h"
#include "portability/TLWSystemUtils.h"

#include <cstring>
#include <string>

namespace {

using namespace text_building;

// The tests compare ids with exact times, so they hold the host's clock still. TearDown gives back
// real time even after a failed assertion, or the next test would start with a stopped clock.
class TagIdentity : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
    void TearDown() override {
        host::ClockControl::UseRealTime();
        InProgramLumivare::TearDown();
    }
    // The size comes from the string object, so zero bytes are copied too. The block goes to the
    // creator it is passed to, and the tests do not free it.
    static Ptr Data(const std::string& bytes) {
        Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
    static PMString S(const char* text) { return PMString(text, PMString::kNoTranslate); }
};

} // namespace

TEST_F(TagIdentity, TheIdentityFollowsTheMode) {
    tagDataRec record;
    // The same record is filled three times without being cleared. That is what lets the third
    // call show that mode 2 does not touch the owner set by mode 1.
    InitTagDataRec(&record, 0);
    EXPECT_EQ(record.owner.GetUTF8String(), "Tessaro");
    EXPECT_EQ(record.highlight.GetUTF8String(), "Highlight");
    EXPECT_EQ(record.color.GetUTF8String(), "Green");
    EXPECT_EQ(record.spare.GetUTF8String(), "Spare");
    InitTagDataRec(&record, 1);
    EXPECT_EQ(record.owner.GetUTF8String(), "Valorin");
    InitTagDataRec(&record, 2);
    EXPECT_EQ(record.owner.GetUTF8String(), "Valorin") << "another mode leaves the owner";
    DestroyTagDataRec(&record);
    EXPECT_TRUE(record.owner.empty());
}

TEST_F(TagIdentity, IdsAreSixtiethsSince1970AndNeverRepeatBackToBack) {
    const int64 march2024 = 1709820300000; // 2024-03-07 14:05 UTC
    host::ClockControl::Fix(march2024);
    InterfacePtr<IDataTagAttr> first(
        CreateDataTagAttribute(S("Tessaro"), S("Highlight"), S("Green"), S("Spare"), Data("a"), 0));
    InterfacePtr<IDataTagAttr> second(
        CreateDataTagAttribute(S("Tessaro"), S("Highlight"), S("Green"), S("Spare"), Data("b"), 0));
    ASSERT_TRUE(first && second);
    // The milliseconds give 102589218000 sixtieths, more than 32 bits hold. The cast keeps the low
    // 32 bits, 3804970192, which reads as -489997104 when signed. Ids can therefore be negative,
    // and a test for "greater than zero" would not tell a valid one.
    EXPECT_EQ(*first->GetUniqueID(), static_cast<int32>(static_cast<uint32>(march2024 * 60 / 1000)));
    EXPECT_EQ(*second->GetUniqueID(), *first->GetUniqueID() + 1) << "the second waits for the next sixtieth";

    // The same time of day a day later is another id: ids do not restart with the process.
    host::ClockControl::Fix(march2024 + 24 * 3600 * 1000);
    InterfacePtr<IDataTagAttr> later(
        CreateDataTagAttribute(S("Tessaro"), S("Highlight"), S("Green"), S("Spare"), nullptr, 0));
    // A day is 24 * 3600 * 60 = 5184000 sixtieths, so the distance between two ids is the time
    // between them.
    EXPECT_EQ(*later->GetUniqueID() - *first->GetUniqueID(), 24 * 3600 * 60);

    // The table tags keep their own last id.
    host::ClockControl::Fix(march2024);
    InterfacePtr<ITextTagAttr> tableTag(
        CreateTextTagAttribute(S("Tessaro"), S("Highlight"), S("Green"), S("Spare"), Data("t")));
    ASSERT_NE(tableTag, nullptr);
    // The clock is back at the first moment and the id is the same as the first data tag's. An id
    // is therefore unique only among tags of its own kind.
    EXPECT_EQ(*tableTag->GetUniqueID(), *first->GetUniqueID());
}

// A link re-laid with new data keeps its id: nothing is drawn from the clock and nothing waited for,
// which a merge that re-lays every link it fills within one sixtieth relies on.
TEST_F(TagIdentity, AReLaidLinkKeepsItsIdWithoutWaitingForTheClock) {
    const int64 march2024 = 1709820300000;
    host::ClockControl::Fix(march2024);
    const uint32 ticks = TLWTickCount();
    // The same id is given three times and accepted each time. Keeping ids apart is up to the
    // caller of this creator.
    for (int copy = 0; copy < 3; ++copy) {
        InterfacePtr<IDataTagAttr> again(CreateDataTagAttributeWithID(
            S("Tessaro"), S("Highlight"), S("Green"), S("Spare"), Data("a"), 0, 4711));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(*again->GetUniqueID(), 4711);
    }
    EXPECT_EQ(TLWTickCount(), ticks) << "no tick was waited for";
    InterfacePtr<IDataTagAttr> fresh(
        CreateDataTagAttribute(S("Tessaro"), S("Highlight"), S("Green"), S("Spare"), nullptr, 0));
    EXPECT_EQ(*fresh->GetUniqueID(), static_cast<int32>(static_cast<uint32>(march2024 * 60 / 1000)))
        << "the re-lays drew no id, so the next new tag takes the current one";
    // A given id does not get round the check of the mode: mode 2 is refused here as well.
    EXPECT_EQ(CreateDataTagAttributeWithID(S("Tessaro"), S("H"), S("G"), S("S"), Data("x"), 2, 1), nullptr);
}

TEST_F(TagIdentity, AnUnknownModeMakesNothingAndFreesTheBlock) {
    // Counted before Data allocates its block. The same count after the refused call means that
    // the creator freed the block, so a caller must not free it again.
    const int32 blocks = host::MemoryServiceControl::LiveBlocks();
    EXPECT_EQ(CreateDataTagAttribute(S("Tessaro"), S("H"), S("G"), S("S"), Data("abc"), 2), nullptr);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);

    // Mode 1 yields an attribute of another class, so code that looks for kDataTagAttrBoss alone
    // would miss it. Null data is allowed and gives a length of 0.
    InterfacePtr<IDataTagAttr> catalog(
        CreateDataTagAttribute(S("Valorin"), S("H"), S("G"), S("S"), nullptr, 1));
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(GetClass(catalog.get()), kCatalogDataTagAttrBoss);
    EXPECT_EQ(catalog->GetDataLength(), 0);
}

TEST_F(TagIdentity, ATagKeepsItsStringsDataAndIdThroughSaveAndReopen) {
    IDocument* document = host::DocumentFile::New(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    const UID storyUID = host::NewStory(document, WideString::FromUTF8("Dear Name,"));
    InterfacePtr<ITextModel> story = Story(document, storyUID);
    // The data begins with zero bytes, so the length of 12 has to be given; without it the string
    // would end at the first zero and be empty.
    const std::string data("\0\0\0\x0C"
                           "Name0000",
                           12);
    InterfacePtr<IDataTagAttr> tag(
        CreateDataTagAttribute(S("Tessaro"), S("Highlight"), S("Green"), S("Spare"), Data(data), 0));
    ASSERT_NE(tag, nullptr);
    const int32 id = *tag->GetUniqueID();
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    // "Name" starts at 5 and is 4 long, so the lookup at index 6 after reopening falls inside the
    // tag.
    ASSERT_EQ(ApplyList(story.get(), 5, 4, list), kSuccess);
    EXPECT_EQ(tag->GetDisplayText().GetUTF8String(), "Highlight") << "a tag shows its highlight";

    const std::string path = fRoaming.Path() + "/tags.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(path), &problem), kSuccess) << problem;
    host::DocumentFile::Close(document);
    document = host::DocumentFile::Open(IDFile(path), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    // The story is fetched anew by its UID, which is kept in the file, because the earlier pointer
    // belongs to the document that was closed.
    story = Story(document, storyUID);
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    ASSERT_NE(strand, nullptr);
    int32 count = 0;
    InterfacePtr<IDataTagAttr> read(
        static_cast<IDataTagAttr*>(strand->QueryOverride(6, kDataTagAttrBoss, IID_IDATATAGATTR, &count)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetOwner().GetUTF8String(), "Tessaro");
    EXPECT_EQ(read->GetHighlight().GetUTF8String(), "Highlight");
    EXPECT_EQ(read->GetColor().GetUTF8String(), "Green");
    EXPECT_EQ(read->GetSpare().GetUTF8String(), "Spare");
    EXPECT_EQ(*read->GetUniqueID(), id);
    // The length is asserted first, since memcmp reads 12 bytes whatever the block holds. The
    // bytes are compared as memory because a string comparison would stop at the leading zero.
    ASSERT_EQ(read->GetDataLength(), 12);
    EXPECT_EQ(std::memcmp(read->GetData(), data.data(), 12), 0);
}
