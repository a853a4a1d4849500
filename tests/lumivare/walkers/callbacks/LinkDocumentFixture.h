// A document with variable links for the tests of the link counters and of the passes over them: a
// record definition "People" whose extraction records cover the link kinds (articles, a group
// picture, barcode formats, the consecutive-number keyword, an import filter), and helpers that put
// links into text and onto frames.
#pragma once

#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "HostDocuments.h"
#include "ITagAttr.h"
#include "ITextModel.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/LVTRStoryCallback.h"
#include "walkers/document/LVTRDocumentWalker.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace link_documents {
using namespace text_building;

// Gives the encoded link as a tag or a frame stores it. The struct is zeroed first, so everything
// but key and record name has its default, and the link is not locked.
inline std::string LinkBlob(const std::string& key, const std::string& record) {
    dbLinkRec link{};
    CopyPStringToField(link.key, PStr(key), sizeof link.key);
    CopyPStringToField(link.extractionRecord, PStr(record), sizeof link.extractionRecord);
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
    // The size comes from the block, not from a terminator, since encoded data may hold zero
    // bytes. The copy is complete before the block is disposed of.
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

// Looks up a keyword in the string table of the running language, so the definition holds the same
// text the program compares with. In the Str255 the length is at index 0 and the text starts at 1.
inline std::string Translated(const char* key) {
    PMString text(key);
    text.Translate();
    Str255 platform = {0};
    TLWPMStringToPlatformPString(text, platform, 255);
    return std::string(reinterpret_cast<const char*>(platform + 1), platform[0]);
}

// The key is text, not a number, so that tests can also give keys such as "x".
struct Link {
    std::string key;
    std::string record;
};

// The key of the item's frame link; `none` when it has none.
inline std::string FrameKeyOf(const UIDRef& item, const std::string& none = "(none)") {
    Ptr data = nullptr;
    uint32 size = 0;
    if (!ReadSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, &data, &size, 0))
        return none;
    dbLinkRec link{};
    EXPECT_EQ(DecodeLinkTag(data, 1, &link, 0), 0); // frees the record
    return FromPString(link.key);
}

// The ranges of one owner's data tags in a story, as a scan finds them.
class OwnerLinkRanges : public LVTRStoryCallback {
public:
    // The owner is marked as not to be translated, so it is compared as written and not taken for
    // a string-table key.
    explicit OwnerLinkRanges(const char* owner) : fOwner(owner, PMString::kNoTranslate) {}
    int16 IsLinkStart(ITextModel*, IDataTagAttr* attribute) override {
        // A position without a data tag arrives as a null attribute and counts as no link.
        return attribute && attribute->GetOwner() == fOwner ? 1 : 0;
    }
    int32 ProcessLink(ITextModel*) override {
        found.emplace_back(linkStart, linkLength);
        // Moves the scan to just past the link: one at 5 with length 9 sets the position to 14.
        // The pair stored above is start and length, not start and end.
        position = linkStart + linkLength;
        return 0;
    }
    std::vector<std::pair<int32, int32>> found;

private:
    PMString fOwner;
};

inline std::vector<std::pair<int32, int32>> LinkRangesOf(ITextModel* story, const char* owner = "Tessaro") {
    OwnerLinkRanges scan(owner);
    int32 start = 0;
    // The total length includes the story's closing mark, so a link that runs over the mark is
    // found with its full length.
    int32 length = story->TotalLength();
    scan.ProcessStory(story, &start, &length, nullptr, nullptr);
    return scan.found;
}

// Holds the definition ring that the program's globals point to during a test. The callbacks find
// "People" through the global ring and the current definition name, so both have to be set before
// a callback is constructed.
class LinkDocument : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        // The merge state is global and contains the link key table, so it is set up afresh here
        // and again in TearDown.
        InitMergeState();
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &fRing, &fSet, noErr), noErr);
        gDefinitionSets = fRing;
        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(fSet, PStr("People"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        // Points into the node, which belongs to the ring; it is valid until the ring is disposed
        // of and is not freed on its own.
        fDefinition = &node->definition;
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("People"), 256);
        AddRecord("Name", 0);
        // "Price" and "price" are separate records, which is what lets the filter tests tell exact
        // matching from matching without regard to case.
        AddRecord("Price", 0);
        AddRecord("price", 0);
        AddRecord("Story", 2);
        AddRecord("Notes", 2);
        AddRecord("Group", 3);
        AddRecord("Ean", 0)->dataFormat[0] = 0;
        // This barcode is named by a literal format, while "Zip" below uses a translated keyword,
        // so the definition covers both ways of marking a barcode.
        CopyPStringToField(Record("Ean")->dataFormat, PStr("_BARCODE_EAN13"), 32);
        AddRecord("Zip", 0);
        CopyPStringToField(Record("Zip")->dataFormat,
                           PStr(Translated("0x1B9D00kLVTRKeywordLinksBarcodePostnetKeywordStringKey")), 32);
        AddRecord("Counter", 0);
        // The consecutive-number keyword goes into the data function, not the data format as with
        // the barcodes.
        CopyPStringToField(Record("Counter")->dataFunction,
                           PStr(Translated("0x1B9D00kLVTRKeywordLinksConsecutiveNumberKeywordStringKey")),
                           32);
        AddRecord("Tagged", 0)->importFilter = 4;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        // The global is cleared before the ring is disposed of, so that it does not point to freed
        // definitions.
        gDefinitionSets = nullptr;
        DisposeDefinitionRing(&fRing);
        GetCurrentDefinitionName()[0] = 0;
        InitMergeState();
        // Some tests provoke a failure on purpose; the global status is cleared so that it does
        // not carry over into the next test.
        LastStatus = 0;
        InProgramLumivare::TearDown();
    }
    // Returns the inserted record so that callers can set further fields on it. In this definition
    // type 2 marks the articles, 3 the group picture and 0 the rest.
    ExtractionRecord* AddRecord(const std::string& name, int16 type) {
        ExtractionRecord* record = NewExtractionRecord(fSet, PStr(name));
        EXPECT_TRUE(InsertExtractionRecordByName(fDefinition, record));
        record->type = type;
        return record;
    }
    // Ask only for names that were added before: SetUp uses the result without a null check.
    ExtractionRecord* Record(const std::string& name) {
        ExtractionRecord* record = nullptr;
        FindExtractionRecordByName(fDefinition, PStr(name), &record, noErr);
        return record;
    }
    UIDRef Spread() const { return UIDRef(fDataBase, FirstSpread(fDocument)); }
    // A text frame whose story holds one tagged word per link.
    UIDRef TextWithLinks(const std::vector<Link>& links) {
        const UIDRef frame(fDataBase, host::AddTextFrame(Spread(), PMRect{10, 10, 300, 200}));
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
        std::string text;
        for (size_t index = 0; index < links.size(); ++index)
            text += "ab ";
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        // Each link takes three characters, two tagged and a space that stays untagged and keeps
        // neighbours apart. The third link, index 2, therefore starts at 6 and covers 6 and 7.
        for (size_t index = 0; index < links.size(); ++index)
            EXPECT_EQ(Tag(story.get(), static_cast<int32>(index * 3), 2, "Tessaro",
                          static_cast<int32>(index + 1), LinkBlob(links[index].key, links[index].record)),
                      kSuccess);
        return frame;
    }
    UIDRef PictureWithLink(const Link& link) {
        // Lies at 400 to 500 across, clear of the text frame, which ends at 300.
        const UIDRef frame(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, {400, 10, 500, 100}));
        SetFrameLink(frame, link);
        return frame;
    }
    // Works on any page item, so a text frame can carry a frame link besides the links in its
    // story.
    static void SetFrameLink(const UIDRef& item, const Link& link) {
        const std::string bytes = LinkBlob(link.key, link.record);
        Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, block,
                                  static_cast<uint32>(bytes.size()), 0),
                  1);
    }
    static bool HasFrameLink(const UIDRef& item) {
        Ptr data = nullptr;
        uint32 size = 0;
        const int16 found = ReadSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, &data, &size, 0);
        // This read hands the block to the caller, who has to release it. FrameKeyOf does not do
        // so because decoding frees it there.
        if (data)
            TLWDisposePtr(data);
        return found != 0;
    }
    // Either callback may be null: the frame collectors are run without a story callback and the
    // text collectors without a frame callback.
    int32 Walk(IFrameCallback* frames, IStoryCallback* stories) {
        return WalkDocumentPageItems(fDocument, frames, stories, 0, 0, kWalkAllPages, 0, 0, nullptr, nullptr,
                                     nullptr, 0);
    }
    std::vector<int32> KeyTable() const {
        // Copies just the entries in use, so the result keeps its values when a later walk adds
        // keys; a count of 0 gives an empty vector.
        return std::vector<int32>(gMergeState.linkKeys, gMergeState.linkKeys + gMergeState.linkKeyCount);
    }

    RecordDefinitionSet* fRing = nullptr;
    RecordDefinitionSet* fSet = nullptr;
    RecordDefinition* fDefinition = nullptr;
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

} // namespace link_documents
