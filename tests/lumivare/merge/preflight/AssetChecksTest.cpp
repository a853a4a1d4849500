// The two checks of stored preflight results against a document: every stored asset resolved again
// (found ones get their file and "OK", lost ones "MISSING" and no path), and the document's linked
// picture frames compared with the stored objects (a few deleted frames are forgiven, an unseen linked
// frame is not).
#include "merge/MergeFixture.h"

#include "merge/assets/AssetTables.h"
#include "merge/preflight/AssetCollection.h"
#include "walkers/assets/LVTRAssetList.h"

#include <string>
#include <vector>

namespace {
class AssetChecks : public MergeFixture {
protected:
    void SetUp() override {
        MergeFixture::SetUp();
        ClearAssetTables();
        ClearAssetList();
        gMergeState.ruleTaggedPageCount = 0;
    }
    void TearDown() override {
        ClearAssetTables();
        ClearAssetList();
        MergeFixture::TearDown();
    }
    static void StoreAsset(const std::string& data, const std::string& path, const std::string& status) {
        PreflightAssetRecord record;
        record.data = PMString::FromUTF8(data, PMString::kNoTranslate);
        record.path = PMString::FromUTF8(path, PMString::kNoTranslate);
        record.status = PMString::FromUTF8(status, PMString::kNoTranslate);
        gPreflightAssets.push_back(record);
    }
    static std::vector<std::string> StoredAssets() {
        std::vector<std::string> lines;
        for (const PreflightAssetRecord& record : gPreflightAssets)
            lines.push_back(record.data.GetUTF8String() + "|" + record.path.GetUTF8String() + "|" +
                            record.status.GetUTF8String());
        return lines;
    }
    static std::vector<int32> StoredObjects() {
        std::vector<int32> uids;
        for (const FrameAssetUseEntry& entry : gFrameAssetUses)
            uids.push_back(entry.frameUID);
        return uids;
    }
    static void StoreObject(UID frame) { RecordFrameAssetUse(static_cast<int32>(frame.Get()), 0, 1, 0, 0); }
    UIDRef DocumentRef() const { return ::GetUIDRef(document); }
};

TEST_F(AssetChecks, StoredAssetsAreResolvedAgainWithoutListingThem) {
    SaveDocument();
    const std::string folder = data.Path();
    WriteWholeFile(folder + "/beside.png", "p");
    WriteWholeFile(folder + "/absolute.png", "p");
    StoreAsset(folder + "/absolute.png", "", "MISSING");
    StoreAsset("beside.png", "/old/beside.png", "MISSING");
    StoreAsset("gone.png", folder + "/gone.png", "OK");

    uint8 changed = 0;
    EXPECT_EQ(RecheckPreflightAssets(DocumentRef(), &changed), 1) << "one asset is missing";
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(StoredAssets(), (std::vector<std::string>{
                                  folder + "/absolute.png|" + folder + "/absolute.png|OK",
                                  "beside.png|" + folder + "/beside.png|OK",
                                  "gone.png||MISSING",
                              }));
    EXPECT_EQ(GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0)
        << "the check adds nothing to the asset list";

    // Once the lost file is back, every asset is found again.
    WriteWholeFile(folder + "/gone.png", "p");
    EXPECT_EQ(RecheckPreflightAssets(DocumentRef(), nullptr), 0);
    EXPECT_EQ(StoredAssets().back(), "gone.png|" + folder + "/gone.png|OK");
}

TEST_F(AssetChecks, AssetsCheckNeedsADocumentAndLeavesChangedAloneWithoutRecords) {
    uint8 changed = 0;
    EXPECT_EQ(RecheckPreflightAssets(DocumentRef(), &changed), 0);
    EXPECT_EQ(changed, 0) << "no record was checked";

    StoreAsset("a.png", "/p/a.png", "OK");
    EXPECT_EQ(RecheckPreflightAssets(UIDRef(), &changed), 1);
    EXPECT_EQ(RecheckPreflightAssets(UIDRef(database, kInvalidUID), &changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(StoredAssets(), std::vector<std::string>{"a.png|/p/a.png|OK"}) << "untouched";

    // A value of any bytes and a length past the resolver's buffer is looked up, not read past.
    StoreAsset(std::string(5000, 'x') + "\xFF\x01.png", "/p/long.png", "OK");
    EXPECT_EQ(RecheckPreflightAssets(DocumentRef(), &changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(gPreflightAssets.back().status.GetUTF8String(), "MISSING");
}

TEST_F(AssetChecks, LinkedFramesMustBeThoseThePreflightSaw) {
    const UID first = LinkedGraphicFrame("Picture", "1");
    const UID second = LinkedGraphicFrame("Picture", "1");
    // Frames the check ignores: unlinked, and linked to a variable link the definition lacks.
    GraphicFrame();
    LinkedGraphicFrame("Nope", "1");

    StoreObject(first);
    StoreObject(second);
    uint8 changed = 0;
    EXPECT_EQ(ReconcilePreflightObjects(DocumentRef(), &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(StoredObjects(), (std::vector<int32>{int32(first.Get()), int32(second.Get())}));

    // A linked frame added after the preflight fails the check, though nothing was deleted.
    const UID added = LinkedGraphicFrame("Picture", "1");
    EXPECT_EQ(ReconcilePreflightObjects(DocumentRef(), &changed), 1);
    EXPECT_EQ(StoredObjects().size(), 2u);
    EXPECT_EQ(changed, 0);
    StoreObject(added);

    EXPECT_EQ(ReconcilePreflightObjects(UIDRef(), &changed), 1) << "no document";
}

TEST_F(AssetChecks, UpToSixObjectsOfDeletedFramesAreDropped) {
    const UID kept = LinkedGraphicFrame("Picture", "1");
    const UID later = LinkedGraphicFrame("Picture", "1");
    struct Case {
        int32 deleted;
        int32 result;
    } cases[] = {{1, 0}, {6, 0}, {7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ClearAssetTables();
        // The objects of deleted frames, around and between the two that remain.
        std::vector<int32> stored;
        for (int32 i = 0; i < c.deleted; ++i) {
            if (i == 1)
                StoreObject(kept);
            RecordFrameAssetUse(90000 + i, 0, 1, 0, 0);
        }
        if (c.deleted < 2)
            StoreObject(kept);
        StoreObject(later);
        const std::vector<int32> before = StoredObjects();
        uint8 changed = 0;
        EXPECT_EQ(ReconcilePreflightObjects(DocumentRef(), &changed), c.result);
        if (c.result == 0) {
            EXPECT_EQ(changed, 1);
            EXPECT_EQ(StoredObjects(), (std::vector<int32>{int32(kept.Get()), int32(later.Get())}))
                << "the others keep their order";
        } else {
            EXPECT_EQ(changed, 0);
            EXPECT_EQ(StoredObjects(), before) << "a failed check drops nothing";
        }
    }
}
} // namespace
