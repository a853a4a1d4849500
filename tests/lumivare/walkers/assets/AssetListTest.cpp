// The asset list: one entry per value whatever its case, updates that keep what they do not replace,
// and the found and missing counts.
#include "walkers/assets/LVTRAssetList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// The list under test is process-wide state reached through free functions, so it is emptied both
// before and after each test. The tests fill it with AddAsset and read it back by index, by value
// or as totals. Without the clearing, the fixed indexes expected below, such as 0 and 1, would
// depend on which test ran earlier.
class AssetList : public ::testing::Test {
protected:
    void SetUp() override { ClearAssetList(); }
    void TearDown() override { ClearAssetList(); }

    // Code and message vary while the file path is fixed, and the verified field keeps its
    // default, so a test can tell from these three fields which record the list still holds.
    static AssetFetchInfo Fetched(int32 code, const char* message) {
        AssetFetchInfo info;
        info.code = code;
        info.message = PMString(message, PMString::kNoTranslate);
        info.file = IDFile("/assets/HTTP-ASSETS/x.png");
        return info;
    }
};
} // namespace

TEST_F(AssetList, AValueOfAnotherCaseUpdatesTheFirstEntryAndKeepsItsKindAndEncoding) {
    int32 index = -1;
    AddAsset("pic.jpg", "/pics/pic.jpg", 1, kAssetGenericFile, nullptr, &index);
    EXPECT_EQ(index, 0);
    AddAsset("logo.indd", "/pics/logo.indd", 0, kAssetGroupPicture, nullptr, &index);
    EXPECT_EQ(index, 1);
    // The value matches "pic.jpg" without regard to case, so index 0 comes back and not 2. Of the
    // new arguments only the path is taken over: encoding 0 and kAssetBarcode give way to the
    // first call's 1 and kAssetGenericFile.
    AddAsset("Pic.JPG", "/other/Pic.JPG", 0, kAssetBarcode, nullptr, &index);
    EXPECT_EQ(index, 0);

    PMString name, path;
    int16 encoding = -1;
    int32 kind = -1;
    ASSERT_EQ(GetAssetEntry(0, &name, &path, &encoding, &kind, nullptr), 1);
    EXPECT_EQ(name.GetUTF8String(), "pic.jpg");
    EXPECT_EQ(path.GetUTF8String(), "/other/Pic.JPG");
    EXPECT_EQ(encoding, 1);
    EXPECT_EQ(kind, kAssetGenericFile);
    // With two entries, index 2 is the first one past the end. The return value is the sign of
    // that, since the outputs still hold what the call for index 0 wrote.
    EXPECT_EQ(GetAssetEntry(2, &name, &path, &encoding, &kind, nullptr), 0);
    EXPECT_EQ(name.GetUTF8String(), "pic.jpg") << "outputs untouched past the end";
}

TEST_F(AssetList, AnUpdateWithoutAFetchRecordKeepsTheEarlierOne) {
    const AssetFetchInfo first = Fetched(404, "HTTP STATUS: Error 404");
    AddAsset("https://h/a.png", "", 1, kAssetGenericFile, &first, nullptr);
    // A null fetch record means there is nothing new to store: the path goes from empty to
    // "/x/a.png" while the 404 record stays.
    AddAsset("https://h/a.png", "/x/a.png", 1, kAssetGenericFile, nullptr, nullptr);

    char path[kAssetPathSize];
    int32 kind = -1;
    AssetFetchInfo info;
    int32 index = -1;
    ASSERT_EQ(FindAsset("HTTPS://H/A.PNG", path, 1, &kind, &info, &index), 1);
    EXPECT_STREQ(path, "/x/a.png");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(info.code, 404);
    EXPECT_EQ(info.message.GetUTF8String(), "HTTP STATUS: Error 404");
    EXPECT_EQ(info.file.GetPath(), "/assets/HTTP-ASSETS/x.png");

    // A record that is given does replace the stored one, so the code goes from 404 to 200.
    const AssetFetchInfo second = Fetched(200, "HTTP STATUS: OK");
    AddAsset("https://h/a.png", "/x/a.png", 1, kAssetGenericFile, &second, nullptr);
    FindAsset("https://h/a.png", path, 1, &kind, &info, &index);
    EXPECT_EQ(info.code, 200);

    // A miss returns 0 without writing the path buffer, so a caller that ignores the result would
    // go on with the path of an earlier lookup.
    std::strcpy(path, "untouched");
    EXPECT_EQ(FindAsset("https://h/b.png", path, 1, &kind, &info, &index), 0);
    EXPECT_STREQ(path, "untouched");
}

TEST_F(AssetList, PlatformAndUTF8NamesOfTheSameTextAreOneEntry) {
    AddAsset("K\xC3\xB6ln.jpg", "/k.jpg", 1, kAssetGenericFile, nullptr, nullptr);
    int32 index = -1;
    // The bytes C3 B6 with encoding 1 and the byte F6 with encoding 0 are both "ö". Names are
    // matched as text and not byte by byte, hence index 0 again.
    AddAsset("K\xF6ln.jpg", "/k2.jpg", 0, kAssetGenericFile, nullptr, &index);
    EXPECT_EQ(index, 0);
}

TEST_F(AssetList, CountsTellFoundFromMissingAndVerifiedMissing) {
    int32 found = -1, missing = -1;
    CountAssets(&found, &missing);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    // The four entries cover each way to be counted. "a.jpg" has a path and is placed: found.
    // "b.jpg" has a path but is verified missing, which outweighs the path: missing. "c.jpg" has
    // no path: missing. "d.jpg" has a path and no record: found. That makes 2 and 2.
    AssetFetchInfo placed;
    placed.verified = kAssetVerifiedPlaced;
    AssetFetchInfo broken;
    broken.verified = kAssetVerifiedMissing;
    AddAsset("a.jpg", "/a.jpg", 0, kAssetGenericFile, &placed, nullptr);
    AddAsset("b.jpg", "/b.jpg", 0, kAssetGenericFile, &broken, nullptr);
    AddAsset("c.jpg", "", 0, kAssetGenericFile, nullptr, nullptr);
    AddAsset("d.jpg", "/d.jpg", 0, kAssetGenericFile, nullptr, nullptr);
    CountAssets(&found, &missing);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(missing, 2);
    CountAssets(nullptr, &missing);
    EXPECT_EQ(missing, 2);

    ClearAssetList();
    CountAssets(&found, &missing);
    EXPECT_EQ(found + missing, 0);
}
