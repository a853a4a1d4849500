// The frame collectors by record type on a document of one two-page spread: each collector over items
// carrying its record, damaged records and items met twice, the removal modes, and the chart-tag sort
// pass in page, row and number order.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/callbacks/collectors/LVTRFrameCollectors.h"
#include "walkers/document/LVTRDocumentWalker.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The shifts work on the unsigned value, so a negative kind is split without sign trouble, and the
// top byte comes first whatever the byte order of the machine: 1 gives 00 00 00 01.
std::string BigEndian32(int32 value) {
    const uint32 bits = static_cast<uint32>(value);
    return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
            static_cast<char>(bits)};
}

// Builds a record of 260 bytes: four for the kind, then a zero-filled Pascal string of 256. Kind 1
// with "Logo" gives 00 00 00 01, the length byte 4, the four letters and zeros to the end. The
// name may have at most 255 characters, because the length byte holds no more and the copy starts
// at byte 5.
std::string NamedObject(int32 kind, const std::string& name) {
    std::string bytes = BigEndian32(kind) + std::string(256, '\0');
    bytes[4] = static_cast<char>(name.size());
    std::memcpy(&bytes[5], name.data(), name.size());
    return bytes;
}

// The record is the whole struct, zeroed first so that the bytes after the name are the same on
// each run. An empty name is allowed and gives a length byte of 0, which the sort test uses for
// its untagged frames.
std::string ChartTag(const std::string& name) {
    scrivelTagRec tag{};
    tag.tagName[0] = static_cast<uint8>(name.size());
    std::memcpy(tag.tagName + 1, name.data(), name.size());
    return std::string(reinterpret_cast<const char*>(&tag), sizeof tag);
}

class FrameCollectors : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        host::NewDocumentSettings settings;
        // Both pages share one spread, so frames of either page are added to the same parent, and
        // their left edge alone decides the page they lie on.
        settings.pages = 2;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        // The sort lists are global. They are emptied before and after each test so that one
        // test's frames and numbers cannot show up in the next.
        ClearChartSortLists();
    }
    void TearDown() override {
        ClearChartSortLists();
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    // A frame on the spread (page 1 spans x 0..612, page 2 612..1224).
    UID Frame(PMReal left, PMReal top) {
        // Frames are 50 wide and 50 high; the tests mostly step by 60, which leaves a gap of 10
        // between neighbours.
        return host::AddPageItem(Ref(FirstSpread(fDocument)), kSplineItemBoss,
                                 PMRect{left, top, left + 50, top + 50});
    }
    // Puts raw bytes on an item, damaged ones included, since the length written is that of the
    // string. A failed assertion here leaves this helper only; the calling test runs on.
    void Store(UID item, uint32 type, const std::string& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(
            WriteSlugRecord(Ref(item), kSlugOnPageItem, type, data, static_cast<uint32>(bytes.size()), 0), 1);
    }
    bool Has(UID item, uint32 type) const {
        // Null for data and size asks only whether the record is there, so the caller has no block
        // to release.
        return ReadSlugRecord(Ref(item), kSlugOnPageItem, type, nullptr, nullptr, 0) == 1;
    }
    // Each item handed to the callback, in order.
    void Offer(IFrameCallback* callback, const std::vector<UID>& items) {
        for (UID item : items) {
            // Calls the callback directly, without a walker, so the test decides the order of the
            // items and how often each one is met.
            UIDRef ref = Ref(item);
            callback->ProcessFrame(&ref, nullptr);
        }
    }
    // Copies the list in its own order, so comparing the vectors checks the sequence and the
    // absence of duplicates along with the membership.
    static std::vector<UID> UIDsOf(const UIDList& list) {
        std::vector<UID> uids;
        for (int32 i = 0; i < list.Length(); ++i)
            uids.push_back(list.At(i));
        return uids;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(FrameCollectors, EachCollectorListsTheItemsOfItsRecordOnce) {
    const UID box = Frame(10, 10);
    const UID logo = Frame(70, 10);
    const UID upper = Frame(130, 10);
    const UID otherKind = Frame(190, 10);
    const UID shortName = Frame(250, 10);
    const UID threaded = Frame(10, 70);
    const UID tagged = Frame(70, 70);
    const UID lowerTag = Frame(130, 70);
    const UID shortTag = Frame(190, 70);
    const UID plain = Frame(250, 70);
    Store(box, kSlugControlBox, std::string(4, '\0'));
    Store(logo, kSlugNamedObject, NamedObject(1, "Logo"));
    Store(upper, kSlugNamedObject, NamedObject(1, "LOGO"));
    // Same name as the logo but another kind: it is missing from the expected list, so a match
    // needs both kind and name.
    Store(otherKind, kSlugNamedObject, NamedObject(2, "logo"));
    // Nine bytes are the kind, the length byte and all four letters. The name could be read in
    // full, yet the record is short of its 260 bytes and must not be listed.
    Store(shortName, kSlugNamedObject, NamedObject(1, "logo").substr(0, 9)); // cut: no record
    Store(threaded, kSlugThreadOrder, std::string(8, '\0'));
    Store(tagged, kSlugChartTag, ChartTag("Sales"));
    // Differs from the wanted tag in letter case alone. Chart tags compare exactly, whereas named
    // objects match "Logo" and "LOGO" alike.
    Store(lowerTag, kSlugChartTag, ChartTag("sales"));
    Store(shortTag, kSlugChartTag, ChartTag("Sales").substr(0, 100)); // a block of 100 bytes is no tag
    // Ten different items followed by four of them again; a collector that did not check its list
    // would report the box, the logo, the threaded frame or the tagged frame twice.
    const std::vector<UID> all{box,      logo,     upper, otherKind, shortName, threaded, tagged,
                               lowerTag, shortTag, plain, box,       logo,      threaded, tagged};

    const uint8 logoName[] = {4, 'l', 'o', 'g', 'o'};
    struct Case {
        const char* name;
        // A factory rather than a finished callback, because the constructor wants the list and
        // the loop makes a new list for each case.
        std::function<std::unique_ptr<IFrameCallback>(UIDList*)> make;
        std::vector<UID> expected;
    };
    const Case cases[] = {
        {"name box",
         [](UIDList* list) { return std::make_unique<LVTRNameBoxCallback>(0, list, PMString()); },
         {box}},
        {"named object, letter case aside",
         [&](UIDList* list) {
             return std::make_unique<LVTRNamedObjectCallback>(0, logoName, list, PMString());
         },
         {logo, upper}},
        {"threaded text frames",
         [](UIDList* list) {
             return std::make_unique<LVTRThreadedTextFramesCallback>(list, 0, 0, PMString());
         },
         {threaded}},
        {"chart tag, exact name",
         [](UIDList* list) {
             return std::make_unique<LVTRScrivelChartTagFrameCallback>(
                 PMString("Sales", PMString::kNoTranslate), 0, 0, list, PMString());
         },
         {tagged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIDList list(fDataBase);
        // Declared after the list it points to, so it is destroyed first.
        std::unique_ptr<IFrameCallback> callback = c.make(&list);
        ASSERT_EQ(callback->GetStatus(), 0);
        Offer(callback.get(), all);
        EXPECT_EQ(UIDsOf(list), c.expected);
    }
    // Without a list they collect nothing and fail nothing.
    LVTRNameBoxCallback noList(0, nullptr, PMString());
    Offer(&noList, all);
    // The record is still there after the collecting passes: without a removal mode, collecting
    // leaves the item as it was.
    EXPECT_TRUE(Has(box, kSlugControlBox));
}

TEST_F(FrameCollectors, RemovalModesTakeTheRecordsOfWhatTheyCollect) {
    std::vector<UID> threaded;
    for (int32 i = 0; i < 3; ++i) {
        threaded.push_back(Frame(10 + 60 * i, 10));
        // The three records hold eight bytes of 0, 1 and 2 in turn, so neither collecting nor
        // removing may depend on one particular content.
        Store(threaded.back(), kSlugThreadOrder, std::string(8, static_cast<char>(i)));
    }
    UIDList list(fDataBase);
    LVTRThreadedTextFramesCallback remover(&list, 1, 0, PMString());
    int16 cancel = 0;
    // Records are taken off while the walk is under way, and it must still reach all three frames.
    ASSERT_EQ(WalkDocumentPageItems(fDocument, &remover, nullptr, 0, 0, kWalkDocumentPages, 0, 0, nullptr,
                                    nullptr, &cancel, 1),
              0);
    EXPECT_EQ(list.Length(), 3);
    for (UID frame : threaded)
        EXPECT_FALSE(Has(frame, kSlugThreadOrder));

    const UID kept = Frame(10, 200);
    const UID removed = Frame(70, 200);
    Store(kept, kSlugChartTag, ChartTag("Other"));
    Store(removed, kSlugChartTag, ChartTag("Sales"));
    UIDList tagged(fDataBase);
    LVTRScrivelChartTagFrameCallback tagRemover(PMString("Sales", PMString::kNoTranslate), 1, 0, &tagged,
                                                PMString());
    // The two frames differ only in their tag text, so this shows that removal is limited to the
    // frames that match and are listed.
    Offer(&tagRemover, {kept, removed});
    EXPECT_EQ(UIDsOf(tagged), (std::vector<UID>{removed}));
    EXPECT_TRUE(Has(kept, kSlugChartTag));
    EXPECT_FALSE(Has(removed, kSlugChartTag));
}

// Frames are made out of reading order on purpose, so the expected sequences have to come from the
// sorter and not from the order in which the walk meets them.
TEST_F(FrameCollectors, TheSortPassListsNumbersByPageAndUntaggedFramesInReadingOrder) {
    // Page 1: tagged 3, 1, 2 and a tag that is no number; untagged frames in a row right to left, and
    // one below them. Page 2: untagged frames met before those of page 1.
    const UID page2First = Frame(700, 10);
    const UID page2Second = Frame(700, 300);
    // An empty tag puts the frame among the untagged ones, which are listed as frames; a frame
    // with no tag record at all is left out of both lists.
    Store(page2First, kSlugChartTag, ChartTag(""));
    Store(page2Second, kSlugChartTag, ChartTag(""));
    const struct {
        PMReal left, top;
        const char* tag;
    } page1[] = {{10, 10, "3"}, {70, 10, "1"}, {130, 10, "2"}, {190, 10, "A"}};
    for (const auto& p : page1)
        Store(Frame(p.left, p.top), kSlugChartTag, ChartTag(p.tag));
    const UID below = Frame(10, 400);
    const UID right = Frame(300, 200);
    const UID left = Frame(100, 200);
    Frame(400, 400); // no chart tag at all: not listed
    for (UID frame : {below, right, left})
        Store(frame, kSlugChartTag, ChartTag(""));

    LVTRScrivelSortFrameCallback sorter(0, 0, PMString());
    ASSERT_EQ(sorter.GetStatus(), 0);
    // The sorter's constructor is not told which record to read, so the key has to be set before
    // the walk.
    sorter.SetDataKey(static_cast<int32>(kSlugChartTag));
    int16 cancel = 0;
    ASSERT_EQ(WalkDocumentPageItems(fDocument, &sorter, nullptr, 0, 0, kWalkDocumentPages, 0, 0, nullptr,
                                    nullptr, &cancel, 1),
              0);
    // Numbers are ordered by value within the page, not by position: the leftmost frame has "3"
    // and comes last. Pages count from 0 here, and the tag "A" appears in neither list.
    EXPECT_EQ(gChartSortLists.numbers, (std::vector<ChartTagNumber>{{0, 1}, {0, 2}, {0, 3}}));
    std::vector<UID> frames;
    for (const UIDRef& frame : gChartSortLists.frames)
        frames.push_back(frame.GetUID());
    // The two frames at top 200 come first, left 100 before left 300, then the one at top 400
    // although its left edge is 10. Page 2 follows as a whole, even though its first frame, at top
    // 10, lies higher than all of these.
    EXPECT_EQ(frames, (std::vector<UID>{left, right, below, page2First, page2Second}));
}
} // namespace
