// Clones prepared from stored preflight results on a template with picture frames: a placement used
// twice gets a master clone off the spread, a frame of the same transform shares its record and gets a
// duplicate stacked above it, missing assets and stored indexes or UIDs outside the document are left
// alone; the repositioning then puts every clone on its frame.
#include "HostImageFiles.h"
#include "merge/pull/PullFixture.h"

#include "IHierarchy.h"
#include "data/access/MergeState.h"
#include "links/LVTRLinkTagCodec.h"
#include "merge/assets/AssetTables.h"
#include "merge/preflight/PreflightCloneRun.h"
#include "merge/preflight/PreflightResults.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRItemGeometry.h"

#include <string>

namespace {
// Writes preflight results as JSON into a document, lets ClonePreflightObjects turn them into
// clones, and inspects the tables it fills. Each asset in gPreflightAssets holds placement records
// with their clones, and each entry of gFrameAssetUses points into them by record and clone index.
// Frames must exist before Store is called, since the JSON names them by UID, and the
// repositioning needs the clones of the earlier step. The tables, the merge state and the matching
// switch are global and are reset in TearDown.
class PreflightCloneRun : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        AddExtraction("Pic", "Extra")->type = 1;
        spread = UIDRef(database, text_building::FirstSpread(document));
        documentRef = ::GetUIDRef(document);
        // Both images really exist, because the master clone has the file placed in it. It also
        // means that b.png is skipped for its stored status and not for want of a file.
        for (const char* name : {"a.png", "b.png"})
            ASSERT_TRUE(host::WriteImageFile(data.Path() + "/" + name, host::ImageFileKind::kPNG, 8, 8,
                                             [](int32, int32) { return 0x336699FFu; }));
        // The same range as the recordRange 1-6 that Store writes, so the stored results describe
        // the records of this merge.
        gMergeState.firstRecord = 1;
        gMergeState.lastRecord = 6;
    }
    void TearDown() override {
        gPreflightMatchPlacements = 0;
        ClearAssetTables();
        InitMergeState();
        PullFixture::TearDown();
    }
    // Frames differ only in their left edge; all are 80 by 80 and unrotated, which lets them share
    // a placement record when matching is on. The link is written as a slug on the page item, and
    // its name Pic is the extraction added in SetUp.
    UIDRef Frame(PMReal left) {
        const UIDRef frame(database,
                           host::AddPageItem(spread, kSplineItemBoss, PMRect{left, 40, left + 80, 120}));
        dbLinkRec link = Link("Pic", "1");
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
        EXPECT_EQ(WriteSlugRecord(frame, kSlugOnPageItem, kSlugFrameLink, blob, TLWGetPtrSize(blob), 0), 1);
        return frame;
    }
    static std::string Uid(const UIDRef& item) { return std::to_string(item.GetUID().Get()); }
    std::string Asset(const char* name, const char* status) {
        return "{\"path\":\"" + data.Path() + "/" + name + "\",\"data\":\"" + name + "\",\"status\":\"" +
               status + "\",\"fileType\":0}";
    }
    // The index is the position in the stored asset list; the other placement settings are the
    // same for every use, so only asset and count vary between cases.
    static std::string Use(int32 index, int32 count) {
        return "{\"index\":" + std::to_string(index) +
               ",\"page\":1,\"cropTo\":0,\"transparentBackground\":false,\"useCount\":" +
               std::to_string(count) + "}";
    }
    // The time 4294967295 is the largest 32-bit value, so the current data file does not count as
    // newer than the one stored and the clone step answers 0. The path must be that of the current
    // data file.
    void Store(const std::string& assets, const std::string& objects) {
        const std::string path = GetDataFilePathText().GetUTF8String();
        const std::string text =
            "{\"preflightResults\":{\"version\":\"7\",\"database\":{\"path\":\"" + path +
            "\",\"lastModified\":4294967295,\"size\":0},\"recordRange\":\"1-6\",\"assets\":[" + assets +
            "],\"objects\":[" + objects + "]}}";
        ASSERT_EQ(SetDocumentPreflightResults(&documentRef, PMString::FromUTF8(text)), 0);
    }
    // Looks at the horizontal direction only: an item counts as off the spread when it lies wholly
    // to the left or right, and a shared edge is still off.
    bool OffSpread(int32 uid) {
        const PMRect bounds = GetItemSpreadBounds(UIDRef(database, UID(static_cast<uint32>(uid))));
        const PMRect pages = GetItemSpreadBounds(spread);
        return bounds.right <= pages.left || bounds.left >= pages.right;
    }
    UIDRef spread;
    UIDRef documentRef;
};

TEST_F(PreflightCloneRun, RepeatedPlacementsGetAMasterAndUsesThatShareOneGetDuplicates) {
    const UIDRef first = Frame(20), second = Frame(200), third = Frame(320);
    // The first frame lists four uses: a.png, the missing b.png, no asset (-1) and an index past
    // the two assets (7). The second and third frames use a.png only, and 999999 is the UID of no
    // item.
    Store(Asset("a.png", "OK") + "," + Asset("b.png", "Missing"),
          "{\"uid\":" + Uid(first) + ",\"cloneList\":[" + Use(0, 2) + "," + Use(1, 3) + "," + Use(-1, 2) +
              "," + Use(7, 2) + "]},{\"uid\":" + Uid(second) + ",\"cloneList\":[" + Use(0, 1) +
              "]},{\"uid\":" + Uid(third) + ",\"cloneList\":[" + Use(0, 2) +
              "]},{\"uid\":999999,\"cloneList\":[" + Use(0, 2) + "]}");
    // Has to be set before the clone step, which then lets frames of the same transform share one
    // placement record; the other test leaves it at 0.
    gPreflightMatchPlacements = 1;
    uint8 cancelled = 0;
    ASSERT_EQ(ClonePreflightObjects(documentRef, &cancelled), 0);
    ASSERT_EQ(gPreflightAssets.size(), 2u);
    ASSERT_EQ(gFrameAssetUses.size(), 4u);
    EXPECT_EQ(cancelled, 0);

    // The first frame's use made the placement record with its master clone off the spread.
    ASSERT_EQ(gPreflightAssets[0].objects.Length(), 1) << "the second and third frames share the record";
    const AssetObject& placement = *gPreflightAssets[0].objects.At(0);
    EXPECT_EQ(placement.id, static_cast<int32>(first.GetUID().Get()));
    // The counts of the three real frames are added up, 2 + 1 + 2 = 5; the 2 of UID 999999 is not
    // included.
    EXPECT_EQ(placement.useCount, 5);
    ASSERT_EQ(placement.clones.Length(), 3);
    // Slot 0 holds the master and slots 1 and 2 the duplicates for the second and third frames, so
    // there is one clone per frame and not one per counted use.
    const int32 master = placement.clones.At(0)->cloneUID;
    ASSERT_NE(master, 0);
    EXPECT_TRUE(OffSpread(master));
    EXPECT_EQ(InterfacePtr<IHierarchy>(UIDRef(database, UID(static_cast<uint32>(master))), UseDefaultIID())
                  ->GetChildCount(),
              1)
        << "the file is placed in the master";
    EXPECT_EQ(ReadSlugRecord(UIDRef(database, UID(static_cast<uint32>(master))), kSlugOnPageItem,
                             kSlugFrameLink, nullptr, nullptr, 0),
              0)
        << "the clone carries no link";
    // Each further use got a duplicate stacked right above its own frame.
    InterfacePtr<IHierarchy> layer(InterfacePtr<IHierarchy>(second, UseDefaultIID())->QueryParent());
    for (int32 k : {1, 2}) {
        const UID duplicate(static_cast<uint32>(placement.clones.At(k)->cloneUID));
        const UIDRef below = k == 1 ? second : third;
        EXPECT_EQ(layer->GetChildIndex(duplicate), layer->GetChildIndex(below.GetUID()) + 1) << k;
    }

    // Entries: the used asset takes its record and clone; the missing asset, no file and an index
    // outside the assets are left alone; the spare copy of each clonable frame is made.
    const auto indexes = [](const FrameAssetUse& use) {
        // The first number picks the placement record within the asset, the second the clone
        // within that record; -1 for both means that nothing was prepared for the use.
        return std::make_pair(use.objectIndex, use.cloneIndex);
    };
    EXPECT_EQ(indexes(*gFrameAssetUses[0].uses.At(0)), std::make_pair(0, 0));
    for (int32 j : {1, 2, 3})
        EXPECT_EQ(indexes(*gFrameAssetUses[0].uses.At(j)), std::make_pair(-1, -1)) << j;
    // The second frame is used only once by its own count, but it joins the record of the first
    // and so still gets clone 1.
    EXPECT_EQ(indexes(*gFrameAssetUses[1].uses.At(0)), std::make_pair(0, 1));
    EXPECT_EQ(indexes(*gFrameAssetUses[2].uses.At(0)), std::make_pair(0, 2));
    EXPECT_EQ(indexes(*gFrameAssetUses[3].uses.At(0)), std::make_pair(-1, -1)) << "no item of the document";
    EXPECT_NE(gFrameAssetUses[0].cloneUID, 0);
    EXPECT_TRUE(OffSpread(gFrameAssetUses[0].cloneUID));
    EXPECT_EQ(gFrameAssetUses[3].cloneUID, 0);

    // Repositioning puts each clone on the top-left corner of its slot's frame.
    ASSERT_EQ(RepositionCachedPictures(document, nullptr, nullptr, nullptr), 0);
    // All three clones hang on one record that carries the first frame's UID, so each target has
    // to come from the slot: clone 1 belongs at the second frame and clone 2 at the third, not at
    // the first frame's corner.
    for (const auto& [frame, k] :
         {std::make_pair(first, 0), std::make_pair(second, 1), std::make_pair(third, 2)}) {
        const PMRect clone =
            GetItemSpreadBounds(UIDRef(database, UID(static_cast<uint32>(placement.clones.At(k)->cloneUID))));
        const PMRect target = GetItemSpreadBounds(frame);
        EXPECT_DOUBLE_EQ(clone.left, target.left) << k;
        EXPECT_DOUBLE_EQ(clone.top, target.top) << k;
    }
}

// The two frames have the same size and asset and would share a record if matching were on, so the
// two records found below come from the switch alone.
TEST_F(PreflightCloneRun, WithoutMatchingEachFrameHasItsOwnRecordAndAChangedDataFileStillClones) {
    const UIDRef first = Frame(20), second = Frame(200);
    Store(Asset("a.png", "OK"), "{\"uid\":" + Uid(first) + ",\"cloneList\":[" + Use(0, 2) +
                                    "]},{\"uid\":" + Uid(second) + ",\"cloneList\":[" + Use(0, 2) + "]}");
    // The stored data file is older than the current one: code 4, still prepared.
    const std::string path = GetDataFilePathText().GetUTF8String();
    PMString text;
    GetDocumentPreflightResults(&documentRef, &text);
    std::string json = text.GetUTF8String();
    // Replaces the ten digits that Store wrote as the modification time with 1, which makes any
    // real data file newer than the stored one; path and objects stay valid.
    json.replace(json.find("4294967295"), 10, "1");
    ASSERT_EQ(SetDocumentPreflightResults(&documentRef, PMString::FromUTF8(json)), 0);
    ASSERT_EQ(ClonePreflightObjects(documentRef, nullptr), kPreflightResultsDataModified);
    ASSERT_EQ(gPreflightAssets[0].objects.Length(), 2);
    for (int32 k : {0, 1}) {
        const AssetObject& placement = *gPreflightAssets[0].objects.At(k);
        // Each record keeps the count of its own frame, 2, where a shared record would have shown
        // 4.
        EXPECT_EQ(placement.useCount, 2);
        ASSERT_EQ(placement.clones.Length(), 1) << "a master and no duplicate";
        EXPECT_NE(placement.clones.At(0)->cloneUID, 0);
    }

    // No document is an error, -1, whereas a document whose results hold nothing usable gives 0. A
    // result of 0 therefore does not prove that clones exist.
    EXPECT_EQ(ClonePreflightObjects(UIDRef(), nullptr), -1);
    ASSERT_EQ(SetDocumentPreflightResults(&documentRef, PMString::FromUTF8("{\"preflightResults\":{}}")), 0);
    EXPECT_EQ(ClonePreflightObjects(documentRef, nullptr), 0) << "unusable results prepare nothing";
}
} // namespace
