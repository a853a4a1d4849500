// The first-on tracker and the processors that fill it: the eight reading orders and their tolerance,
// entries per link name, the growth of its lists, and the answers by page and by spread over a real
// document (frame links, text links, groups, the pasteboard, links that ask the tracker themselves).
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "HostDocuments.h"
#include "ISpread.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/firston/LVTRFirstOnCallbacks.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

dbLinkRec Link(const std::string& name, const std::string& key) {
    dbLinkRec record{};
    CopyPStringToField(record.extractionRecord, PStr(name), sizeof record.extractionRecord);
    CopyPStringToField(record.key, PStr(key), sizeof record.key);
    return record;
}

std::string KeyOf(const dbLinkRec& link) {
    return FromPString(link.key);
}

// The key each of the eight slots of the entry holds, slot 0 first.
std::vector<std::string> SlotKeys(const FirstOnEntry& entry) {
    std::vector<std::string> keys;
    for (const FirstOnSlot& slot : entry.slots)
        keys.push_back(KeyOf(slot.link));
    return keys;
}

TEST(FirstOnSlots, FourCornersFillTheEightReadingOrders) {
    FirstOnKeyedRecord record;
    // Top-left, top-right, bottom-left, bottom-right, met in an order that makes each win late.
    const struct {
        const char* key;
        PMRect bounds;
    } occurrences[] = {
        {"BR", {100, 100, 120, 120}},
        {"BL", {10, 100, 30, 120}},
        {"TR", {100, 10, 120, 30}},
        {"TL", {10, 10, 30, 30}},
    };
    for (const auto& occurrence : occurrences)
        RecordFirstOnOccurrence(&record, PStr("Name"), occurrence.bounds, Link("Name", occurrence.key));
    ASSERT_EQ(record.entries.Count(), 1);
    EXPECT_EQ(SlotKeys(*record.entries.At(0)),
              (std::vector<std::string>{"TL", "TL", "TR", "BL", "BL", "TR", "BR", "BR"}));
    for (const FirstOnSlot& slot : record.entries.At(0)->slots)
        EXPECT_EQ(slot.link.auxKeys, nullptr);
}

TEST(FirstOnSlots, EdgesWithinTheToleranceAreOneRowOrColumn) {
    const struct {
        const char* label;
        PMReal secondTop;
        PMReal secondLeft;
        std::vector<std::string> slots;
    } cases[] = {
        // The second lies 50 right of the first, its top 0.5e-8 above: one row, so left decides.
        {"tops within 1e-8", 100 - 0.5e-8, 150, {"A", "A", "B", "A", "A", "B", "B", "B"}},
        // 2e-8 above: a row of its own, the first row.
        {"tops 2e-8 apart", 100 - 2e-8, 150, {"B", "A", "B", "A", "A", "B", "A", "B"}},
        // Straight below, its left 0.5e-8 further right: one column, so top decides.
        {"lefts within 1e-8", 150, 100 + 0.5e-8, {"A", "A", "A", "B", "B", "A", "B", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FirstOnKeyedRecord record;
        RecordFirstOnOccurrence(&record, PStr("Name"), {100, 100, 110, 110}, Link("Name", "A"));
        RecordFirstOnOccurrence(&record, PStr("Name"), {c.secondLeft, c.secondTop, c.secondLeft + 10, 110},
                                Link("Name", "B"));
        EXPECT_EQ(SlotKeys(*record.entries.At(0)), c.slots);
    }
}

TEST(FirstOnSlots, OneOccurrenceFillsEverySlotAndNamesMakeEntriesInOrder) {
    FirstOnKeyedRecord record;
    RecordFirstOnOccurrence(&record, PStr("Title"), {5, 5, 6, 6}, Link("Title", "t"));
    RecordFirstOnOccurrence(&record, PStr("Name"), {1, 1, 2, 2}, Link("Name", "n"));
    RecordFirstOnOccurrence(&record, PStr("Title"), {50, 50, 60, 60}, Link("Title", "u"));
    ASSERT_EQ(record.entries.Count(), 2);
    EXPECT_EQ(FromPString(record.entries.At(0)->linkName), "Title");
    EXPECT_EQ(FromPString(record.entries.At(1)->linkName), "Name");
    EXPECT_EQ(SlotKeys(*record.entries.At(1)), std::vector<std::string>(8, "n"));

    // Named: the entry's slot; unnamed: the best entry by the slot's order; a miss leaves out alone.
    dbLinkRec out{};
    EXPECT_EQ(PickFirstOnSlot(record, 3, 1, PStr("Title"), &out), 1);
    EXPECT_EQ(KeyOf(out), "u");
    EXPECT_EQ(PickFirstOnSlot(record, 0, 0, PStr(""), &out), 1);
    EXPECT_EQ(KeyOf(out), "n");
    EXPECT_EQ(PickFirstOnSlot(record, 3, 0, nullptr, &out), 1);
    EXPECT_EQ(KeyOf(out), "u");
    EXPECT_EQ(PickFirstOnSlot(record, 0, 0, PStr("Nam"), &out), 0);
    EXPECT_EQ(KeyOf(out), "u");
    EXPECT_EQ(PickFirstOnSlot(record, 0, 0, PStr("Name"), nullptr), 1);
    EXPECT_EQ(PickFirstOnSlot(record, 4, 0, PStr("Name"), &out), 0) << "no such reading order";
    EXPECT_EQ(PickFirstOnSlot(FirstOnKeyedRecord(), 0, 0, nullptr, &out), 0);
}

TEST(FirstOnSlots, ListsGrowByHalfAndCopiesKeepTheirCapacity) {
    FirstOnList<FirstOnKeyedRecord> records;
    EXPECT_EQ(records.Capacity(), 0);
    std::vector<int32> capacities;
    for (int32 key = 0; key < 19; ++key) {
        FirstOnKeyedRecord record;
        record.key = key;
        RecordFirstOnOccurrence(&record, PStr("Name"), {1, 1, 2, 2}, Link("Name", std::to_string(key)));
        ASSERT_NE(records.Append(record), nullptr);
        if (capacities.empty() || capacities.back() != records.Capacity())
            capacities.push_back(records.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32>{8, 12, 18, 27}));
    const FirstOnList<FirstOnKeyedRecord> copy = records;
    EXPECT_EQ(copy.Count(), 19);
    EXPECT_EQ(copy.Capacity(), 27);
    EXPECT_EQ(copy.At(18)->key, 18);
    EXPECT_NE(copy.At(18)->entries.At(0), records.At(18)->entries.At(0)) << "entries are copied, not shared";
    EXPECT_EQ(KeyOf(copy.At(18)->entries.At(0)->slots[0].link), "18");
}

// A document of two spreads: page 0 alone on spread 0, pages 1 and 2 side by side on spread 1. Its
// definition has the link names "Name" and "Logo" and "Nearest", which takes its key from the tracker.
class FirstOnTracker : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &fRing, &fSet, noErr), noErr);
        gDefinitionSets = fRing;
        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(fSet, PStr("People"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        RecordDefinition* definition = nullptr;
        ASSERT_EQ(FindDefinitionInRing(fSet->definitions, PStr("People"), &definition, noErr), noErr);
        for (const char* name : {"Name", "Logo", "Nearest"}) {
            ExtractionRecord* record = NewExtractionRecord(fSet, PStr(name));
            ASSERT_NE(record, nullptr);
            if (std::string(name) == "Nearest")
                record->magicKey[0] = 1;
            ASSERT_TRUE(InsertExtractionRecordByName(definition, record));
        }
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("People"), 256);
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        ASSERT_TRUE(host::AddSpread(fDocument, 2, kInvalidUID).IsValid());
    }
    void TearDown() override {
        currentFirstOnTracker = nullptr;
        gDefinitionSets = nullptr;
        DisposeDefinitionRing(&fRing);
        GetCurrentDefinitionName()[0] = 0;
        LastStatus = 0;
        InProgramLumivare::TearDown();
    }

    UIDRef Spread(int32 index) const {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, spreads->GetNthSpreadUID(index));
    }
    static std::string Blob(const dbLinkRec& link) {
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
        std::string bytes(blob, TLWGetPtrSize(blob));
        TLWDisposePtr(blob);
        return bytes;
    }
    static void SetFrameLink(const UIDRef& item, const std::string& bytes) {
        Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, block,
                                  static_cast<uint32>(bytes.size()), 0),
                  1);
    }
    // A picture frame (spread coordinates) linked to `name` with `key`.
    UIDRef LinkedFrame(const UIDRef& parent, const PMRect& bounds, const std::string& name,
                       const std::string& key) {
        const UIDRef item(fDataBase, host::AddPageItem(parent, kSplineItemBoss, bounds));
        SetFrameLink(item, Blob(Link(name, key)));
        return item;
    }
    // A text frame holding `text`, with a link over each [start, start + length).
    struct TextLink {
        int32 start;
        int32 length;
        const char* name;
        const char* key;
        const char* owner = "Tessaro";
    };
    UIDRef LinkedText(const UIDRef& parent, const PMRect& bounds, const std::string& text,
                      const std::vector<TextLink>& links) {
        const UIDRef frame(fDataBase, host::AddTextFrame(parent, bounds));
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        int32 id = 100;
        for (const TextLink& link : links)
            EXPECT_EQ(
                Tag(story.get(), link.start, link.length, link.owner, ++id, Blob(Link(link.name, link.key))),
                kSuccess);
        return frame;
    }
    std::string PickPage(FirstOnLinkTracker& tracker, int32 page, int32 kind, int32 columns,
                         const char* name) {
        dbLinkRec out = Link("stale", "stale");
        return tracker.PickFirstOnPage(page, kind, columns, PStr(name), &out) ? KeyOf(out) : "-" + KeyOf(out);
    }
    std::string PickSpread(FirstOnLinkTracker& tracker, int32 spread, int32 kind, int32 columns,
                           const char* name) {
        dbLinkRec out = Link("stale", "stale");
        return tracker.PickFirstOnSpread(spread, kind, columns, PStr(name), &out) ? KeyOf(out)
                                                                                  : "-" + KeyOf(out);
    }

    RecordDefinitionSet* fRing = nullptr;
    RecordDefinitionSet* fSet = nullptr;
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(FirstOnTracker, PagesAndSpreadsAnswerFromTheirOwnItems) {
    // Page 1 (left of spread 1): two frames of Name, the upper one further right, and a text link of
    // Name lower down. Page 2 (right): a Name frame higher than anything on page 1, and a Logo frame.
    LinkedFrame(Spread(1), {300, 200, 400, 250}, "Name", "p1-upper-right");
    LinkedFrame(Spread(1), {50, 300, 150, 350}, "Name", "p1-lower-left");
    LinkedText(Spread(1), {0, 500, 300, 600}, "Dear Ann,", {{5, 3, "Name", "p1-text"}});
    LinkedFrame(Spread(1), {700, 100, 800, 150}, "Name", "p2-top");
    LinkedFrame(Spread(1), {900, 700, 1000, 750}, "Logo", "p2-logo");
    // On the pasteboard beside spread 1, on no page: never an occurrence.
    LinkedFrame(Spread(1), {-400, 10, -300, 50}, "Name", "pasteboard");
    // Page 0 has its own.
    LinkedFrame(Spread(0), {100, 100, 200, 150}, "Name", "p0");

    FirstOnLinkTracker tracker(::GetUIDRef(fDocument));
    // Type-1 links: the page's occurrences only.
    EXPECT_EQ(PickPage(tracker, 1, 0, 0, "Name"), "p1-upper-right");
    EXPECT_EQ(PickPage(tracker, 1, 0, 1, "Name"), "p1-text");
    EXPECT_EQ(PickPage(tracker, 1, 3, 0, "Name"), "p1-text");
    EXPECT_EQ(PickPage(tracker, 1, 1, 1, "Name"), "p1-text") << "end of the first column";
    EXPECT_EQ(PickPage(tracker, 2, 0, 0, "Name"), "p2-top");
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Name"), "p0");
    EXPECT_EQ(PickPage(tracker, 2, 0, 0, ""), "p2-top") << "unnamed: the first of any name";
    EXPECT_EQ(PickPage(tracker, 2, 3, 0, ""), "p2-logo");
    // A named miss answers "not found" with the output cleared.
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Logo"), "-");
    EXPECT_EQ(PickPage(tracker, 7, 0, 0, "Name"), "-") << "no such page";

    // Type-2 links: the spread's pages together, in spread coordinates.
    EXPECT_EQ(PickSpread(tracker, 1, 0, 0, "Name"), "p2-top");
    EXPECT_EQ(PickSpread(tracker, 1, 0, 1, "Name"), "p1-text");
    EXPECT_EQ(PickSpread(tracker, 1, 2, 1, "Name"), "p2-top") << "start of the last column";
    EXPECT_EQ(PickSpread(tracker, 0, 0, 0, "Name"), "p0");
    EXPECT_EQ(PickSpread(tracker, 1, 0, 0, "Nearest"), "-");

    EXPECT_EQ(tracker.GetPageRecords().Count(), 3) << "pages 1, 2 and 0; the missing page 7 is not stored";
    EXPECT_EQ(tracker.GetSpreadRecords().Count(), 2);
    EXPECT_EQ(tracker.GetSpreadRecords().At(0)->coordinateMode, kFirstOnSpreadCoordinates);
    // The same frame in the right page's coordinates (612 pt to the left) and in the spread's.
    const FirstOnKeyedRecord& page2 = *tracker.GetPageRecords().At(1);
    ASSERT_EQ(page2.key, 2);
    EXPECT_EQ(page2.entries.At(0)->slots[0].bounds, (PMRect{88, 100, 188, 150}));
    EXPECT_EQ(tracker.GetSpreadRecords().At(0)->entries.At(0)->slots[0].bounds, (PMRect{700, 100, 800, 150}));
}

TEST_F(FirstOnTracker, APageIsWalkedOnceHoweverOftenItIsAsked) {
    LinkedFrame(Spread(0), {100, 100, 200, 150}, "Name", "first");
    FirstOnLinkTracker tracker(::GetUIDRef(fDocument));
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Name"), "first");
    // Anything added later is not seen: the page's record stands.
    LinkedFrame(Spread(0), {10, 10, 20, 20}, "Name", "later");
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Name"), "first");
    EXPECT_EQ(tracker.GetPageRecords().Count(), 1);
    FirstOnLinkTracker fresh(::GetUIDRef(fDocument));
    EXPECT_EQ(PickPage(fresh, 0, 0, 0, "Name"), "later");
}

TEST_F(FirstOnTracker, LinksThatAreNoOccurrenceAreLeftOut) {
    // A link asking the tracker, a link of a name the definition lacks and another module's text link,
    // all above and left of the one real occurrence; last, a frame record that does not decode.
    LinkedFrame(Spread(0), {10, 10, 20, 20}, "Nearest", "asker");
    LinkedFrame(Spread(0), {10, 30, 20, 40}, "Unknown", "unknown");
    LinkedText(Spread(0), {30, 10, 200, 60}, "Other text", {{0, 5, "Name", "other", "Valorin"}});
    LinkedFrame(Spread(0), {300, 300, 320, 320}, "Name", "real");
    SetFrameLink(UIDRef(fDataBase, host::AddPageItem(Spread(0), kSplineItemBoss, {5, 5, 8, 8})),
                 std::string("\0\0\0\x0Bgarbage", 11));
    FirstOnLinkTracker tracker(::GetUIDRef(fDocument));
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, ""), "real");
    EXPECT_NE(LastStatus, 0) << "the record that does not decode is reported";
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Nearest"), "-");
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Unknown"), "-");
    LastStatus = 0;
}

TEST_F(FirstOnTracker, GroupMembersAndThreadedTextCount) {
    const UIDRef group(fDataBase, host::AddPageItem(Spread(0), kGroupItemBoss));
    LinkedFrame(group, {400, 50, 450, 80}, "Logo", "in-group");
    // A link that runs over from the first frame of a thread into the second stands where it starts.
    const UIDRef first = LinkedText(Spread(0), {40, 400, 140, 420}, "aaaa bbbb cccc dddd eeee ffff gggg",
                                    {{5, 29, "Name", "threaded"}});
    const UIDRef second(fDataBase, host::AddTextFrame(Spread(0), {40, 100, 90, 300}));
    ASSERT_EQ(host::ThreadTextFrames(first, second.GetUID()), kSuccess);
    FirstOnLinkTracker tracker(::GetUIDRef(fDocument));
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Logo"), "in-group");
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Name"), "threaded");
    const FirstOnKeyedRecord& record = *tracker.GetPageRecords().At(0);
    ASSERT_EQ(record.entries.Count(), 2);
    const FirstOnSlot& slot = record.entries.At(1)->slots[0];
    // Measured in the first frame only: the lines the narrow second frame adds are not part of it.
    EXPECT_GT(slot.bounds.top, 390);
    EXPECT_LE(slot.bounds.bottom, 420);
}

TEST_F(FirstOnTracker, WithoutARecordDefinitionNothingIsStored) {
    LinkedFrame(Spread(0), {100, 100, 200, 150}, "Name", "first");
    GetCurrentDefinitionName()[0] = 0;
    FirstOnLinkTracker tracker(::GetUIDRef(fDocument));
    EXPECT_EQ(PickPage(tracker, 0, 0, 0, "Name"), "-");
    EXPECT_EQ(tracker.GetPageRecords().Count(), 0);
    LastStatus = 0;
}

} // namespace
