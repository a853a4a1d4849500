// Asset tracking: which uses are recorded and how they read back, in one table of cases; the walk of
// the uses forwards and backwards; the status and type texts, plain and translated.
#include "InProgramLumivare.h"
#include "PascalString.h"

#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "merge/preflight/AssetTracking.h"
#include "walkers/assets/LVTRAssetList.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
// Fills the asset list, records uses of its entries and reads them back as the display texts. The
// fixture starts each test with an empty list and tracking switched on; Asset adds an entry, Add
// records a use against that entry's index, and AllShown walks the uses until none is left. An
// asset has to be added before its use, because a use refers to the list by index. List and
// tracking state outlive a single call, so TearDown stops the one and clears the other.
struct Use {
    std::string link;
    int16 type;
    int16 fromFrame;
    std::string value;
    int32 asset;
};

// One use as GetAssetUseDisplay words it, copied into plain strings so that a whole walk can be
// compared after the output variables have been reused.
struct Shown {
    std::string name, link, linkType, status;
    int32 asset;
};

class AssetTracking : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ClearAssetList();
        ASSERT_EQ(StartAssetTracking(nullptr, noErr), noErr);
    }
    void TearDown() override {
        StopAssetTracking(noErr);
        ClearAssetList();
        InProgramLumivare::TearDown();
    }
    // The defaults describe an asset that was neither fetched nor verified, so its status rests on
    // the path: with one it reads OK. Only code 404 brings a message text along.
    static void Asset(const std::string& name, const std::string& path = "", int32 code = kAssetNotFetched,
                      int32 verified = kAssetNotVerified, int32 kind = kAssetGenericFile) {
        AssetFetchInfo info;
        info.code = code;
        info.verified = verified;
        info.message = PMString(code == 404 ? "HTTP STATUS: Error 404" : "", PMString::kNoTranslate);
        AddOrUpdateAsset(PMString::FromUTF8(name, PMString::kNoTranslate),
                         PMString::FromUTF8(path, PMString::kNoTranslate), 1, kind, &info, nullptr);
    }
    // The name is copied as a whole Pascal string field, length byte included. The value goes in
    // as pointer and length, so zero bytes inside it survive. The record is freed on return, so
    // nothing read back later may depend on it.
    int16 Add(const Use& use, uint8* tracked = nullptr) {
        auto record = std::make_unique<ExtractionRecord>();
        const PStr name(use.link);
        std::memcpy(record->name, name.bytes, sizeof record->name);
        record->type = use.type;
        return AddAssetUse(record.get(), use.fromFrame, reinterpret_cast<const uint8*>(use.value.data()),
                           static_cast<int32>(use.value.size()), 1, use.asset, tracked, noErr);
    }
    static std::vector<Shown> AllShown(int16 translated = 0) {
        std::vector<Shown> shown;
        PMString name, link, type, status;
        int32 asset = -1;
        // The display call returns 0 for the first number past the last use, which ends the walk;
        // no count is asked for beforehand.
        for (int32 n = 0; GetAssetUseDisplay(n, translated, &name, nullptr, &link, &type, &status, nullptr,
                                             nullptr, nullptr, &asset);
             ++n)
            shown.push_back({name.GetUTF8String(), link.GetUTF8String(), type.GetUTF8String(),
                             status.GetUTF8String(), asset});
        return shown;
    }
};

TEST_F(AssetTracking, RecordsEachLinkAndValueOnceAndShowsOnlyUsesOfTheAssetsName) {
    // These become entries 0, 1 and 2 of the asset list, the indexes that the cases below use.
    Asset("a.png", "/p/a.png");
    Asset("b.png");
    Asset("c.pdf", "/p/c.pdf");
    struct Case {
        const char* what;
        Use use;
        int16 result;
    };
    // Nine rows leave five shown uses. The repeated Photo is merged with the first, zz.png has no
    // asset, index 3 lies past the three entries, and C.PDF differs from c.pdf in case, which is
    // enough to make it another value.
    const Case cases[] = {
        {"a first use", {"Photo", 1, 1, "a.png", 0}, noErr},
        {"the same link and value in another record", {"Photo", 1, 1, "a.png", 0}, noErr},
        {"another link with the same value", {"Logo", 3, 1, "a.png", 0}, noErr},
        {"a value with no asset", {"Photo", 1, 1, "zz.png", -1}, noErr},
        {"an index past the asset list", {"Photo", 1, 1, "a.png", 3}, kAssetUseBadIndex},
        // Entry 1 got no use: the lists of later entries are still their own.
        {"an entry after one without uses", {"Doc", 2, 0, "c.pdf", 2}, noErr},
        {"a value other than the asset's name", {"Doc", 2, 1, "C.PDF", 2}, noErr},
        {"an article from a frame", {"Text", 2, 1, "c.pdf", 2}, noErr},
        {"a barcode image", {"Code", 4, 1, "c.pdf", 2}, noErr},
    };
    for (const Case& c : cases) {
        // The flag becomes 1 even for the row that is refused with kAssetUseBadIndex, so it tells
        // that tracking is on and not that the use was stored.
        uint8 tracked = 9;
        EXPECT_EQ(Add(c.use, &tracked), c.result) << c.what;
        EXPECT_EQ(tracked, 1) << c.what;
    }
    const std::vector<Shown> shown = AllShown();
    ASSERT_EQ(shown.size(), 5u);
    // The link type text depends on the record's type and, for articles, on the frame flag: type 2
    // reads Article with flag 0 and Article (Frame) with flag 1.
    const Shown expected[] = {{"a.png", "Photo", "Picture", "OK", 0},
                              {"a.png", "Logo", "GroupPicture", "OK", 0},
                              {"c.pdf", "Doc", "Article", "OK", 2},
                              {"c.pdf", "Text", "Article (Frame)", "OK", 2},
                              {"c.pdf", "Code", "TR Image", "OK", 2}};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].name, expected[i].name) << i;
        EXPECT_EQ(shown[i].link, expected[i].link) << i;
        EXPECT_EQ(shown[i].linkType, expected[i].linkType) << i;
        EXPECT_EQ(shown[i].status, expected[i].status) << i;
        EXPECT_EQ(shown[i].asset, expected[i].asset) << i;
    }
}

TEST_F(AssetTracking, OffOrWithoutValueNothingIsRecorded) {
    Asset("a.png", "/p/a.png");
    uint8 tracked = 9;
    StopAssetTracking(noErr);
    EXPECT_EQ(IsAssetTrackingOn(), 0);
    // With tracking off the call still succeeds and only sets the flag to 0, so callers can report
    // uses without asking first whether tracking is on.
    EXPECT_EQ(Add({"Photo", 1, 1, "a.png", 0}, &tracked), noErr);
    EXPECT_EQ(tracked, 0);
    EXPECT_EQ(Add({"Photo", 1, 1, "a.png", 0}, nullptr), noErr);
    ASSERT_EQ(StartAssetTracking(nullptr, noErr), noErr);
    EXPECT_TRUE(AllShown().empty()) << "a new table starts empty";

    tracked = 9;
    // Without a record the flag is not written at all, so a caller that reads it afterwards must
    // have set it beforehand.
    EXPECT_EQ(AddAssetUse(nullptr, 1, reinterpret_cast<const uint8*>("a.png"), 5, 1, 0, &tracked, noErr),
              noErr);
    EXPECT_EQ(tracked, 9) << "untouched without a link";
    // An error handed in comes back unchanged, here 55 and below 12 from the start call, which
    // lets calls be chained on one error code.
    EXPECT_EQ(AddAssetUse(nullptr, 1, nullptr, 0, 1, 0, nullptr, 55), 55);
    int16 cancel = 0;
    EXPECT_EQ(StartAssetTracking(&cancel, 12), 12);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(AllShown().empty());
}

TEST_F(AssetTracking, ValuesOfAnyBytesAreKeptWhole) {
    // The length of 12 is given explicitly because the literal holds a zero byte; without it the
    // string would end after the x.
    const std::string odd("x\0y\xC3\xA9\"<&.png", 12);
    Asset(odd, "/p/odd.png");
    EXPECT_EQ(Add({"Photo", 1, 1, odd, 0}), noErr);
    // Recorded against the same asset although the value is not its name: adding it succeeds, and
    // only the display leaves it out.
    EXPECT_EQ(Add({"Photo", 1, 1, std::string(5000, 'v'), 0}), noErr);
    const std::vector<Shown> shown = AllShown();
    ASSERT_EQ(shown.size(), 1u) << "the long value is no use of the asset's name";
}

TEST_F(AssetTracking, AnEarlierUseRestartsTheWalk) {
    // Six assets with one use each, so that use number n must show the name starting with n, and a
    // walk that loses its place shows the wrong digit.
    for (const char* name : {"0.png", "1.png", "2.png", "3.png", "4.png", "5.png"}) {
        Asset(name, std::string("/p/") + name);
        int32 index = -1;
        FindAsset(name, nullptr, 1, nullptr, nullptr, &index);
        ASSERT_EQ(Add({"Photo", 1, 1, name, index}), noErr);
    }
    PMString name;
    ASSERT_EQ(GetAssetUseDisplay(5, 0, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr),
              1);
    EXPECT_EQ(name.GetUTF8String(), "5.png");
    // Use 2 lies before the use 5 just read, so going on from there cannot reach it. Asking for 3
    // next checks that the walk continues correctly after the step back.
    ASSERT_EQ(GetAssetUseDisplay(2, 0, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr),
              1);
    EXPECT_EQ(name.GetUTF8String(), "2.png");
    ASSERT_EQ(GetAssetUseDisplay(3, 0, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr),
              1);
    EXPECT_EQ(name.GetUTF8String(), "3.png");
    // Past the last use the outputs are reset and not left as they were: the name is emptied and
    // the code goes from 7 to -1.
    int32 code = 7;
    EXPECT_EQ(
        GetAssetUseDisplay(6, 0, &name, nullptr, nullptr, nullptr, nullptr, nullptr, &code, nullptr, nullptr),
        0);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(code, -1);
}

TEST_F(AssetTracking, StatusAndTypeTexts) {
    struct Case {
        const char* name;
        const char* path;
        int32 code;
        int32 verified;
        int32 kind;
        const char* status;
        const char* type;
    };
    // Path, fetch code and verification decide the status together. A fetched address is OK
    // without a path, and lost.png stays Missing although it is marked as placed. With a path, the
    // verification turns OK into Verified or Damaged.
    const Case cases[] = {
        {"found.png", "/p/found.png", kAssetNotFetched, kAssetNotVerified, kAssetGenericFile, "OK",
         "Generic"},
        {"http://h/fetched.png", "", kAssetFetchedOK, kAssetNotVerified, kAssetGroupPicture, "OK",
         "GroupPicture"},
        {"http://h/gone.png", "", 404, kAssetNotVerified, kAssetMasterSpread, "Missing",
         "GroupPicture Master"},
        {"lost.png", "", kAssetNotFetched, kAssetVerifiedPlaced, kAssetBarcode, "Missing", "Bar Code Pro"},
        {"good.png", "/p/good.png", kAssetNotFetched, kAssetVerifiedPlaced, kAssetGenericFile, "Verified",
         "Generic"},
        {"bad.png", "/p/bad.png", kAssetNotFetched, kAssetVerifiedMissing, kAssetGenericFile, "Damaged",
         "Generic"},
    };
    for (const Case& c : cases) {
        Asset(c.name, c.path, c.code, c.verified, c.kind);
        int32 index = -1;
        FindAsset(c.name, nullptr, 1, nullptr, nullptr, &index);
        ASSERT_EQ(Add({"Photo", 1, 1, c.name, index}), noErr) << c.name;
    }
    PMString status, type, message;
    int32 code = 0;
    // Each asset got exactly one use, in table order, so use n belongs to case n.
    for (int32 n = 0; n < static_cast<int32>(std::size(cases)); ++n) {
        // The fourth argument receives the kind of the asset, not the type of the link, which
        // AllShown reads from the sixth. All links here are of type 1, yet the texts differ by
        // kind.
        ASSERT_EQ(GetAssetUseDisplay(n, 0, nullptr, &type, nullptr, nullptr, &status, nullptr, &code,
                                     &message, nullptr),
                  1);
        EXPECT_EQ(status.GetUTF8String(), cases[n].status) << cases[n].name;
        EXPECT_EQ(type.GetUTF8String(), cases[n].type) << cases[n].name;
        EXPECT_EQ(code, cases[n].code) << cases[n].name;
    }
    // Use 2 is gone.png once more, now with translation on: the kind gains a space compared with
    // the plain GroupPicture Master, while the status reads the same.
    ASSERT_EQ(GetAssetUseDisplay(2, 1, nullptr, &type, nullptr, nullptr, &status, nullptr, nullptr, &message,
                                 nullptr),
              1);
    EXPECT_EQ(status.GetUTF8String(), "Missing");
    EXPECT_EQ(type.GetUTF8String(), "Group Picture Master") << "translated";
    EXPECT_EQ(message.GetUTF8String(), "HTTP STATUS: Error 404");

    PMString name, path;
    AssetFetchInfo info;
    // This reads the asset list directly, by entry and not by use. The kind is worded Barcode
    // here, where the plain use display gave Bar Code Pro.
    ASSERT_EQ(GetAssetEntryDisplay(3, &name, &type, &path, &info), 1);
    EXPECT_EQ(name.GetUTF8String(), "lost.png");
    EXPECT_EQ(type.GetUTF8String(), "Barcode");
    EXPECT_TRUE(path.empty());
    // Entries run from 0 to 5, so 6 is the first one outside; the call returns 0 and empties the
    // texts left from lost.png.
    EXPECT_EQ(GetAssetEntryDisplay(6, &name, &type, &path, nullptr), 0);
    EXPECT_TRUE(name.empty() && type.empty() && path.empty());
}
} // namespace
