// The slug store: the blob codec and its hostile inputs, records on documents (with the older storage)
// and on page items (one storage per mode, written by an undoable command), the definition link record
// and the embedded definitions.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentTagDataArchive.h"
#include "IMemoryService.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8>;

// Makes a block of exactly the size of the bytes, as the tests read lengths back with
// TLWGetPtrSize. Whoever receives it has to free it or hand it to a call that does.
Ptr Block(const Bytes& bytes) {
    Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Copies the bytes and leaves the block with its owner; a null block reads as empty.
Bytes Contents(Ptr block) {
    const auto* bytes = reinterpret_cast<const uint8*>(block);
    return block ? Bytes(bytes, bytes + TLWGetPtrSize(block)) : Bytes();
}

// Takes the block.
Bytes TakeContents(Ptr block) {
    Bytes bytes = Contents(block);
    TLWDisposePtr(block);
    return bytes;
}

// The stored integers are big-endian on every platform, so 13 is 00 00 00 0D.
Bytes BE32(uint32 value) {
    return {uint8(value >> 24), uint8(value >> 16), uint8(value >> 8), uint8(value)};
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A record is the data's size, the four-character type and the data. The size leaves out those
// eight header bytes: a record of "abc" states 3 and takes 11 bytes.
Bytes Record(const char (&type)[5], const Bytes& data) {
    return Join({BE32(static_cast<uint32>(data.size())), BE32(TLWFourCharCode(type)), data});
}

// A blob is the size of its record area, a 1 and the area. The eight bytes in front are not
// counted, so an empty blob is eight bytes with the size 0.
Bytes Blob(const Bytes& area) {
    return Join({BE32(static_cast<uint32>(area.size())), BE32(1), area});
}

// The data of the type's record, or "missing".
std::string Found(Ptr blob, const char (&type)[5]) {
    Ptr data = nullptr;
    uint32 size = 0;
    if (!FindSlugRecord(blob, TLWFourCharCode(type), &data, &size))
        return "missing";
    // The data comes back as a copy in a block of its own, sized to the record. The caller owns
    // it, and it is freed by the next line.
    EXPECT_EQ(size, TLWGetPtrSize(data));
    const Bytes bytes = TakeContents(data);
    return std::string(bytes.begin(), bytes.end());
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class SlugBlob : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

// 8 bytes of blob header, 8 of record header and 5 of data make 21. The area size is the last two,
// 8 + 5 = 13 or 0x0D.
TEST_F(SlugBlob, FirstRecordMakesTheTwentyOneByteBlob) {
    Ptr blob = nullptr;
    const uint8 data[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(ReplaceSlugRecord(&blob, kSlugFrameLink, data, 5), 1);
    EXPECT_EQ(TakeContents(blob),
              (Bytes{0, 0, 0, 0x0D, 0, 0, 0, 1, 0, 0, 0, 5, 0x41, 0x51, 0x4D, 0x70, 1, 2, 3, 4, 5}));
}

// Replacing takes the old record out, closes the gap and appends the new one, so the order of
// records is that of their last writing. Null data only takes out.
TEST_F(SlugBlob, ReplacingMovesTheRecordToTheEndAndRemovingTakesItOut) {
    Ptr blob = Block(Blob(Join({Record("zidG", Text("g")), Record("zidH", Text("hh")), Record("zidL", {})})));
    ASSERT_EQ(ReplaceSlugRecord(&blob, TLWFourCharCode("zidG"), "new", 3), 1);
    EXPECT_EQ(Contents(blob),
              Blob(Join({Record("zidH", Text("hh")), Record("zidL", {}), Record("zidG", Text("new"))})));

    ASSERT_EQ(ReplaceSlugRecord(&blob, TLWFourCharCode("zidH"), nullptr, 0), 1);
    EXPECT_EQ(Contents(blob), Blob(Join({Record("zidL", {}), Record("zidG", Text("new"))})));
    // The blob header, the empty zidL record and the zidG record with its three bytes: 8 + 8 + (8
    // + 3) = 27.
    EXPECT_EQ(TLWGetPtrSize(blob), 8u + 8u + 11u) << "the block shrinks with its record area";
    const Bytes before = Contents(blob);
    ASSERT_EQ(ReplaceSlugRecord(&blob, TLWFourCharCode("zidQ"), nullptr, 0), 1);
    EXPECT_EQ(Contents(blob), before) << "removing a type that is not there changes nothing";
    // A record without data is still found, with an empty text, and is not the same as a missing
    // one.
    EXPECT_EQ(Found(blob, "zidL"), "");
    TLWDisposePtr(blob);

    Ptr none = nullptr;
    ASSERT_EQ(ReplaceSlugRecord(&none, kSlugFrameLink, nullptr, 0), 1);
    EXPECT_EQ(TakeContents(none), Blob({})) << "an empty blob is made when there was none";
}

// A blob is valid only if its stated area size fits the block. The first claims 12 bytes where 11
// follow, the second gives a size that wraps to 0 when the 8 header bytes are added in 32 bits,
// and the third is too short for a header.
TEST_F(SlugBlob, InvalidBlobReadsAsEmptyAndIsReplacedByAFreshOne) {
    const Bytes record = Record("AQMp", Text("abc"));
    for (const Bytes& invalid :
         {Join({BE32(12), BE32(1), record}), Join({BE32(0xFFFFFFF8u), BE32(1), record}), Bytes{0, 0, 0, 0},
          Blob(record) /* valid, for contrast */}) {
        Ptr blob = Block(invalid);
        const bool valid = invalid == Blob(record);
        EXPECT_EQ(Found(blob, "AQMp"), valid ? "abc" : "missing");
        // The valid blob keeps its record and gets the new one behind it; for the others the old
        // bytes are given up and the new record stands alone.
        ASSERT_EQ(ReplaceSlugRecord(&blob, TLWFourCharCode("zidL"), "1234", 4), 1);
        EXPECT_EQ(TakeContents(blob),
                  Blob(valid ? Join({record, Record("zidL", Text("1234"))}) : Record("zidL", Text("1234"))));
    }
    // Without a blob the search ends at once, and the output pointers may be null.
    EXPECT_EQ(FindSlugRecord(nullptr, kSlugFrameLink, nullptr, nullptr), 0);
}

// Record areas a damaged or hostile document may hold. Nothing past the first record that is not
// well-formed can be read; a new record goes where the well-formed records end, so it can be found.
struct HostileCase {
    const char* what;
    Bytes area;
    Bytes kept; // the well-formed records before the damage
};

// In these cases the blob header is right and the damage lies in a record. A size of 0xFFFFFFF8
// plus the 8 header bytes is 0 in 32 bits, so a walk that added without a check would stay on the
// same record for good.
TEST_F(SlugBlob, HostileSizesAreWalkedSafely) {
    const Bytes good = Record("zidH", Text("h"));
    const HostileCase cases[] = {
        {"a size that wraps a 32-bit offset back to the start",
         Join({good, BE32(0xFFFFFFF8u), BE32(TLWFourCharCode("zidG")), Record("zidG", Text("x"))}), good},
        {"a size that runs past the area",
         Join({good, BE32(100), BE32(TLWFourCharCode("zidG")), Text("1234")}), good},
        {"a header that does not fit", Join({good, Bytes{0, 0, 0}}), good},
        {"the largest size on the first record",
         Join({BE32(0xFFFFFFFFu), BE32(TLWFourCharCode("zidH"))}),
         {}},
    };
    for (const HostileCase& hostile : cases) {
        SCOPED_TRACE(hostile.what);
        Ptr blob = Block(Blob(hostile.area));
        // In the first two cases zidG is named in or behind the damaged header, so it must not be
        // found, even where a well-formed zidG record follows.
        EXPECT_EQ(Found(blob, "zidG"), "missing");
        EXPECT_EQ(Found(blob, "zidH"), hostile.kept.empty() ? "missing" : "h");
        ASSERT_EQ(ReplaceSlugRecord(&blob, TLWFourCharCode("zidL"), "new", 3), 1);
        // Writing cuts the area after the last good record and puts the new one there. Appending
        // behind the damage would store a record that no search could reach.
        EXPECT_EQ(TakeContents(blob), Blob(Join({hostile.kept, Record("zidL", Text("new"))})));
    }
}

TEST_F(SlugBlob, NoMemoryLeavesTheBlobAsItWas) {
    Ptr blob = Block(Blob(Record("zidH", Text("h"))));
    const Bytes before = Contents(blob);
    // The next allocation fails, which is the one for the new blob. The old blob is given up only
    // once its successor exists, so pointer and content stay usable.
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(ReplaceSlugRecord(&blob, TLWFourCharCode("zidL"), "new", 3), 0);
    EXPECT_EQ(Contents(blob), before);
    host::MemoryServiceControl::FailNthAllocation(1);
    Ptr data = nullptr;
    bool noMemory = false;
    // The record is there but its copy cannot be made. The result is 0 as for an absent record,
    // and only the flag tells the two apart.
    EXPECT_EQ(FindSlugRecord(blob, TLWFourCharCode("zidH"), &data, nullptr, &noMemory), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(noMemory) << "a record there was no memory for is not an absent one";
    // The flag is still true from the call before, so the search for an absent record has to clear
    // it.
    EXPECT_EQ(FindSlugRecord(blob, TLWFourCharCode("zidL"), &data, nullptr, &noMemory), 0);
    EXPECT_FALSE(noMemory);
    TLWDisposePtr(blob);
    Ptr none = nullptr;
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(ReplaceSlugRecord(&none, kSlugFrameLink, "x", 1), 0);
    // With no blob to begin with, a failed write leaves the pointer null and not at a half-made
    // blob.
    EXPECT_EQ(none, nullptr);
}

// The mode passed in counts only for types that are kept separately for each mode. Other types,
// and types not in the table, are answered with 0.
TEST(SlugRecordTypes, ModeDependentTypesFollowTheActiveMode) {
    EXPECT_EQ(GetSlugRecordMode(kSlugFrameLink, 1), 1);
    EXPECT_EQ(GetSlugRecordMode(kSlugChartTag, 1), 1);
    EXPECT_EQ(GetSlugRecordMode(kSlugActionFrame, 1), 0) << "action frames always use the VDP storage";
    EXPECT_EQ(GetSlugRecordMode(TLWFourCharCode("none"), 1), 0);
    EXPECT_EQ(FindSlugRecordType(kSlugDefinitionLink)->where, kSlugOnDocument);
}

// The storages of documents and page items are what the main plug-in's resources add to the host's
// bosses, so the host runs with the main plug-in.
class SlugStore : public HostFixture {
protected:
    void SetUp() override {
        // Comes before StartHost, so that the host has the plug-in's additions when it creates the
        // document.
        InstallModule(PluginModulePath("Lumivare"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Slugs", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fReference = GetUIDRef(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        // The frame sits on the first spread and is the target of the page item records, while
        // fReference is that of the document records.
        fFrame = UIDRef(fReference.GetDataBase(),
                        host::AddPageItem(UIDRef(fReference.GetDataBase(), spreads->GetNthSpreadUID(0)),
                                          kSplineItemBoss));
    }

    // The size starts at 99 so that a failed read is seen to set it to 0; a caller must not be
    // left with a stale size beside a null pointer.
    std::string ReadDocument(const char (&type)[5], int16 mode = 0) {
        Ptr data = nullptr;
        uint32 size = 99;
        if (!ReadDocumentSlugRecord(fReference, TLWFourCharCode(type), &data, &size, mode)) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0u);
            return "missing";
        }
        const Bytes bytes = TakeContents(data);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string ReadItem(const char (&type)[5], int16 mode) {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadItemSlugRecord(fFrame, TLWFourCharCode(type), &data, &size, mode))
            return "missing";
        const Bytes bytes = TakeContents(data);
        return std::string(bytes.begin(), bytes.end());
    }
    // The older storages belong to the document's workspace and not to the document itself. The
    // interface ID picks one of the two.
    InterfacePtr<IDocumentTagDataArchive> QueryOlder(PMIID storage) {
        const UIDRef workspace = fDocument->GetDocWorkSpace();
        return InterfacePtr<IDocumentTagDataArchive>(static_cast<IDocumentTagDataArchive*>(
            workspace.GetDataBase()->Instantiate(workspace.GetUID(), storage)));
    }
    // Fills the archive directly, because the slug calls under test do not write to it.
    void SetOlder(PMIID storage, const Bytes& blob) {
        QueryOlder(storage)->SetBlob(blob.data(), static_cast<uint32>(blob.size()));
    }
    // CopyBlob hands out a block that the caller has to free, which TakeContents does.
    Bytes Older(PMIID storage) { return TakeContents(static_cast<Ptr>(QueryOlder(storage)->CopyBlob())); }

    IDocument* fDocument = nullptr;
    UIDRef fReference;
    UIDRef fFrame;
};

TEST_F(SlugStore, DocumentRecordsRoundTripAndEveryWriteFreesItsData) {
    // Taken before the writes. A write owns the data block it is given, on failure too, so the
    // count has to be the same at the end.
    const int32 live = host::MemoryServiceControl::LiveBlocks();
    EXPECT_EQ(WriteSlugRecord(fReference, kSlugOnDocument, kSlugPreflightResults, Block(Text("{}")), 2, 0),
              1);
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugLabelSort, Block(Text("sort")), 4), 1);
    EXPECT_EQ(ReadDocument("zidO"), "{}");
    EXPECT_EQ(ReadDocument("zidN"), "sort");
    // Null data removes the record, as it does in the blob itself.
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugPreflightResults, nullptr, 0), 1);
    EXPECT_EQ(ReadDocument("zidO"), "missing");
    EXPECT_EQ(WriteSlugRecord(fReference, 2, kSlugLabelSort, Block(Text("x")), 1, 0), 0) << "no such place";
    EXPECT_EQ(WriteDocumentSlugRecord(UIDRef(), kSlugLabelSort, Block(Text("x")), 1), 0) << "no document";
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), live) << "every data block was freed";
    char marker = 0;
    // Starts at a real address, to show that even a call refused for its place resets both
    // outputs.
    Ptr data = &marker;
    uint32 size = 7;
    EXPECT_EQ(ReadSlugRecord(fReference, 2, kSlugLabelSort, &data, &size, 0), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(GetDataBase(fDocument)->IsModified());
}

TEST_F(SlugStore, OlderStorageIsReadWhenTheMainOneLacksTheRecord) {
    // The mode decides which older storage stands in for the main one: this one for mode 0, the
    // catalog one for mode 1. They hold different texts for the same type, so a mix-up shows.
    SetOlder(IID_IDOCUMENTTAGDATAARCHIVE,
             Blob(Join({Record("zidN", Text("vdp older")), Record("AQMg", {})})));
    SetOlder(IID_ICATALOGDOCUMENTTAGDATAARCHIVE, Blob(Record("zidN", Text("catalog older"))));
    EXPECT_EQ(ReadDocument("zidN", 0), "vdp older");
    EXPECT_EQ(ReadDocument("zidN", 1), "catalog older");

    // A record of size 0 in the main storage counts as none.
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugLabelSort, Block({}), 0), 1);
    EXPECT_EQ(ReadDocument("zidN", 0), "vdp older");
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugEmbeddedDefinitions, Block({}), 0), 1);
    // For mode 1 the catalog storage is asked, which holds just zidN. The empty main record is
    // then the best there is, and the read succeeds with no data.
    EXPECT_EQ(ReadDocument("AQMg", 1), "") << "found empty in the main storage, and in no older one";

    // A main record with data hides the older ones, without changing them.
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugLabelSort, Block(Text("main")), 4), 1);
    EXPECT_EQ(ReadDocument("zidN", 0), "main");
    EXPECT_EQ(Older(IID_IDOCUMENTTAGDATAARCHIVE),
              Blob(Join({Record("zidN", Text("vdp older")), Record("AQMg", {})})))
        << "the older storage is only ever read";
}

TEST_F(SlugStore, PageItemRecordsOfTheTwoModesAreKeptApartAndWrittenUndoably) {
    EXPECT_EQ(WriteItemSlugRecord(fFrame, kSlugFrameLink, Block(Text("vdp")), 3, 0), 1);
    EXPECT_EQ(WriteSlugRecord(fFrame, kSlugOnPageItem, kSlugFrameLink, Block(Text("catalog")), 7, 1), 1);
    EXPECT_EQ(ReadItem("AQMp", 0), "vdp");
    EXPECT_EQ(ReadItem("AQMp", 1), "catalog");
    IDataBase* database = fFrame.GetDataBase();
    // Both storages sit on the same frame under different interface IDs, and each carries the
    // owner name of its mode.
    InterfacePtr<IPageItemTagData> vdp(
        static_cast<IPageItemTagData*>(database->Instantiate(fFrame.GetUID(), IID_IPAGEITEMTAGDATA)));
    InterfacePtr<IPageItemTagData> catalog(
        static_cast<IPageItemTagData*>(database->Instantiate(fFrame.GetUID(), IID_ICATALOGPAGEITEMTAGDATA)));
    EXPECT_EQ(vdp->GetOwnerName(), PMString("Tessaro"));
    EXPECT_EQ(catalog->GetOwnerName(), PMString("Valorin"));

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Each item write is a command of its own, so two writes make two undo steps.
    ASSERT_EQ(processor->CountUndoSteps(database), 2);
    EXPECT_EQ(processor->GetUndoStepName(database, 0), PMString("Set Tag Data"));
    // Undo takes back the latest write, that of mode 1, and the record of mode 0 must survive it.
    EXPECT_EQ(processor->Undo(database), kSuccess);
    EXPECT_EQ(ReadItem("AQMp", 1), "missing");
    EXPECT_EQ(ReadItem("AQMp", 0), "vdp");
}

// Neither a page nor the document has the page item storage, and a frame has no document storage.
// The calls return 0, and the block handed to a refused write is freed all the same.
TEST_F(SlugStore, ObjectWithoutStorageIsRefused) {
    const int32 live = host::MemoryServiceControl::LiveBlocks();
    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    const UIDRef page(fFrame.GetDataBase(), pages->GetNthPageUID(0));
    EXPECT_EQ(WriteItemSlugRecord(page, kSlugFrameLink, Block(Text("x")), 1, 0), 0);
    EXPECT_EQ(WriteItemSlugRecord(fReference, kSlugFrameLink, Block(Text("x")), 1, 0), 0);
    Ptr data = nullptr;
    uint32 size = 0;
    EXPECT_EQ(ReadItemSlugRecord(page, kSlugFrameLink, &data, &size, 0), 0);
    EXPECT_EQ(ReadDocumentSlugRecord(fFrame, kSlugLabelSort, &data, &size, 0), 0) << "a frame is no document";
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), live);
}

// A caller that took a record it could not read for an absent one would write its defaults over it.
TEST_F(SlugStore, ARecordReadWithoutMemoryIsNoAbsentOneAndAWriteWithoutMemoryKeepsTheOthers) {
    ASSERT_EQ(WriteDocumentSlugRecord(fReference, kSlugLabelSort, Block(Text("sort")), 4), 1);
    ASSERT_EQ(WriteItemSlugRecord(fFrame, kSlugFrameLink, Block(Text("link")), 4, 0), 1);
    // Counted after the two records are in place, so every read and failed write below has to come
    // out even.
    const int32 live = host::MemoryServiceControl::LiveBlocks();
    struct Case {
        const char* what;
        int32 failing; // which allocation of the read fails: the blob's copy, then the record's
        std::function<int16(bool*)> read;
    };
    // Shared by the cases through their reference captures, so the checks after each read see what
    // that read left in them.
    Ptr data = nullptr;
    uint32 size = 0;
    DocumentDDFLink link{};
    Handle handle = nullptr;
    const std::vector<Case> cases = {
        {"document blob", 1,
         [&](bool* noMemory) {
             return ReadDocumentSlugRecord(fReference, kSlugLabelSort, &data, &size, 0, noMemory);
         }},
        {"document record", 2,
         [&](bool* noMemory) {
             return ReadDocumentSlugRecord(fReference, kSlugLabelSort, &data, &size, 0, noMemory);
         }},
        {"item blob", 1,
         [&](bool* noMemory) {
             return ReadItemSlugRecord(fFrame, kSlugFrameLink, &data, &size, 0, noMemory);
         }},
        {"item record", 2,
         [&](bool* noMemory) {
             return ReadSlugRecord(fFrame, kSlugOnPageItem, kSlugFrameLink, &data, &size, 0, noMemory);
         }},
        {"link", 1,
         [&](bool* noMemory) { return AccessDdfLinkRecord(fDocument, kSlugRead, &link, 0, noMemory); }},
        {"embedded definitions", 1,
         [&](bool* noMemory) { return AccessEmbeddedDdf(fDocument, kSlugRead, &handle, 0, noMemory); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool noMemory = false;
        // Armed right before the read. A document or item read first copies the whole blob and
        // then the record out of it, so 1 hits the first copy and 2 the second.
        host::MemoryServiceControl::FailNthAllocation(c.failing);
        EXPECT_EQ(c.read(&noMemory), 0);
        // 0 disarms the failure, so that one the read did not use up cannot hit the checks or the
        // next case.
        host::MemoryServiceControl::FailNthAllocation(0);
        EXPECT_EQ(data, nullptr);
        EXPECT_TRUE(noMemory);
    }
    // With memory, an absent record is still told as absent: the link and the definitions were never
    // written.
    for (const Case& c : {cases[4], cases[5]}) {
        SCOPED_TRACE(c.what);
        // Starts as true here, the opposite of the loop above, so the call must clear it and not
        // merely leave it alone.
        bool noMemory = true;
        EXPECT_EQ(c.read(&noMemory), 0);
        EXPECT_FALSE(noMemory);
    }
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), live);

    // A write whose copy of the blob fails writes nothing rather than a blob of its record alone.
    Ptr sorted = Block(Text("new"));
    // Both data blocks are made before a failure is armed; otherwise it would hit the test's own
    // block and not the blob's copy inside the write.
    Ptr linked = Block(Text("new"));
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugPreflightResults, sorted, 3), 0);
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(WriteItemSlugRecord(fFrame, kSlugChartTag, linked, 3, 0), 0);
    host::MemoryServiceControl::FailNthAllocation(0);
    // The records written at the start are still whole, which shows that the failed writes did not
    // replace the blobs they could not copy.
    EXPECT_EQ(ReadDocument("zidN"), "sort");
    EXPECT_EQ(ReadItem("AQMp", 0), "link");
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), live);
}

// Fills the fields with values whose byte order shows: 0x0102 is stored as 01 02 and -2 as FF FE.
// One text has the full 255 bytes its 256-byte field can hold.
DocumentDDFLink SampleLink() {
    DocumentDDFLink link{};
    link.reservedWords[0] = 0x0102;
    link.reservedWords[3] = -2;
    link.reservedLong = 0x0A0B0C0D;
    link.reservedName[0] = 3;
    std::memcpy(link.reservedName + 1, "abc", 3);
    link.definitionName[0] = 8;
    std::memcpy(link.definitionName + 1, "Products", 8);
    link.reservedText1[0] = 255;
    for (int i = 1; i < 256; ++i)
        link.reservedText1[i] = static_cast<uint8>(i);
    link.reservedText2[0] = 1;
    link.reservedText2[1] = 'z';
    link.reservedText2[200] = 0x77; // bytes past the text are kept too
    return link;
}

TEST_F(SlugStore, DefinitionLinkRoundTripsWithOnlyItsIntegersSwapped) {
    DocumentDDFLink link = SampleLink();
    ASSERT_EQ(AccessDdfLinkRecord(fDocument, kSlugWrite, &link, 0), 1);
    Ptr data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(ReadDocumentSlugRecord(fReference, kSlugDefinitionLink, &data, &size, 0), 1);
    // Four 16-bit words and a 32-bit one are 12 bytes, two names of 48 are 96 and two texts of 256
    // are 512: 620 in all.
    ASSERT_EQ(size, 620u);
    const Bytes stored = TakeContents(data);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 12),
              (Bytes{1, 2, 0, 0, 0, 0, 0xFF, 0xFE, 0x0A, 0x0B, 0x0C, 0x0D}));
    const auto* memory = reinterpret_cast<const uint8*>(&link);
    // From byte 12 on, the stored record is the structure's memory as it stands. This holds only
    // while the structure has no padding, so a new or reordered field would change the stored
    // format.
    EXPECT_EQ(Bytes(stored.begin() + 12, stored.end()), Bytes(memory + 12, memory + 620));

    DocumentDDFLink read{};
    ASSERT_EQ(AccessDdfLinkRecord(fDocument, kSlugRead, &read, 0), 1);
    EXPECT_EQ(std::memcmp(&read, &link, sizeof link), 0);
    // An action that is neither read nor write is refused, and so are a null document and a null
    // record.
    EXPECT_EQ(AccessDdfLinkRecord(fDocument, 3, &read, 0), 0);
    EXPECT_EQ(AccessDdfLinkRecord(nullptr, kSlugRead, &read, 0), 0);
    EXPECT_EQ(AccessDdfLinkRecord(fDocument, kSlugRead, nullptr, 0), 0);
}

TEST_F(SlugStore, ShortDefinitionLinkIsMissingAndOverlongNamesAreClamped) {
    DocumentDDFLink read = SampleLink();
    // One byte short of 620. Such a record is taken as missing as a whole, and no part of it is
    // decoded.
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugDefinitionLink, Block(Bytes(619, 0)), 619), 1);
    EXPECT_EQ(AccessDdfLinkRecord(fDocument, kSlugRead, &read, 0), 0);
    EXPECT_EQ(read.definitionName[0], 8) << "the caller's record is left alone";

    // Every byte is "n", which is 110. The names begin at 12 and 60 and the texts at 108 and 364,
    // each with its length byte.
    Bytes hostile(620, 'n');
    hostile[12] = 200;  // reserved name, field of 48
    hostile[60] = 48;   // definition name, field of 48
    hostile[108] = 255; // a full field of 256 is fine
    EXPECT_EQ(WriteDocumentSlugRecord(fReference, kSlugDefinitionLink, Block(hostile), 620), 1);
    ASSERT_EQ(AccessDdfLinkRecord(fDocument, kSlugRead, &read, 0), 1);
    // A field of 48 has one length byte and 47 for text, so 200 and even 48 are too long and
    // become 47. Unclamped, a reader would run on into the next field.
    EXPECT_EQ(read.reservedName[0], 47);
    EXPECT_EQ(read.definitionName[0], 47);
    EXPECT_EQ(read.reservedText1[0], 255);
    // Not set above, so its length is the filler 110, which a field of 256 can hold and which
    // therefore stays.
    EXPECT_EQ(read.reservedText2[0], 'n');

    read.definitionName[0] = 250; // a caller's overlong name is not stored as it stands either
    uint8 bytes[kDocumentDDFLinkSize];
    // Encoding applies the same limit as reading: 250 becomes 47 in byte 60, the length byte of
    // the definition name.
    EncodeDocumentDDFLink(read, bytes);
    EXPECT_EQ(bytes[60], 47);
}

TEST_F(SlugStore, EmbeddedDefinitionsGoInAndOutThroughHandles) {
    const std::string text = "Definition \"Products\"\r";
    Handle handle = TLWNewHandle(static_cast<uint32>(text.size()));
    std::memcpy(*handle, text.data(), text.size());
    EXPECT_EQ(AccessEmbeddedDdf(fDocument, kSlugWrite, &handle, 0), 1);
    // The write copies the text and leaves the handle with the caller, who frees it here.
    TLWDisposeHandle(handle);

    Handle read = nullptr;
    // The read makes a new handle of the text's size, and the caller has to dispose of it.
    ASSERT_EQ(AccessEmbeddedDdf(fDocument, kSlugRead, &read, 0), 1);
    EXPECT_EQ(std::string(*read, TLWGetHandleSize(read)), text);
    TLWDisposeHandle(read);
    EXPECT_EQ(AccessEmbeddedDdf(fDocument, kSlugRead, nullptr, 0), 1) << "found, without a copy";

    // Writing an empty handle is accepted, but the definitions then read as absent, so a caller
    // gets no handle to empty text.
    Handle empty = TLWNewHandle(0);
    EXPECT_EQ(AccessEmbeddedDdf(fDocument, kSlugWrite, &empty, 0), 1);
    TLWDisposeHandle(empty);
    EXPECT_EQ(AccessEmbeddedDdf(fDocument, kSlugRead, &read, 0), 0);
    // 0 is not a valid action, and a null document is refused in the same way.
    EXPECT_EQ(AccessEmbeddedDdf(fDocument, 0, &read, 0), 0);
    EXPECT_EQ(AccessEmbeddedDdf(nullptr, kSlugRead, &read, 0), 0);
}
} // namespace
