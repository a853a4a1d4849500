// Stored preflight results read back: one table of texts against the reader's codes (versions, missing
// members and members of other types, the data file moved, saved again or older, an uncovered range,
// empty arrays, transparency of any type), what the tables hold after a read, a read after a write, and
// the check a module asks for with its answers Yes and No.
#include "DialogActions.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "merge/pull/PullFixture.h"

#include "data/access/MergeState.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/assets/AssetTables.h"
#include "merge/preflight/PreflightInfo.h"
#include "merge/preflight/PreflightResults.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/document/LVTRDocumentData.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {
constexpr std::time_t kSaved = 1767225600;

// Gives the tests a real data file whose path, time and size are known, so a stored text can be
// made to match it or to differ in one chosen member. The text builders paste their arguments into
// the JSON unescaped.
class PreflightRead : public PullFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the data file path is asked for on the next
        // line. Setting the file's time makes the comparison with stored times independent of when
        // the test runs.
        PullFixture::SetUp();
        path = GetDataFilePathText().GetUTF8String();
        fs::last_write_time(path, kSaved);
        size = std::to_string(fs::file_size(path));
    }
    void TearDown() override {
        // The tables are globals that outlive a test, so rows left here would be seen by the next
        // one.
        ClearAssetTables();
        ClearAssetList();
        PullFixture::TearDown();
    }
    // `modified` and `bytes` go in as raw JSON, so a caller can pass a number, a quoted string or
    // -1. An empty argument leaves the member out altogether, which is how the missing-member
    // cases are made.
    std::string Database(const std::string& storedPath, const std::string& modified,
                         const std::string& bytes) {
        std::string members = "\"path\":\"" + storedPath + "\"";
        if (!modified.empty())
            members += ",\"lastModified\":" + modified;
        if (!bytes.empty())
            members += ",\"size\":" + bytes;
        return "{" + members + "}";
    }
    // `version` and `range` carry their own quotes, so "\"7\"" gives a string and "7" a number.
    // `tail` lands inside the preflightResults object and must start with a comma when it is not
    // empty.
    std::string Results(const std::string& database, const std::string& tail = "",
                        const std::string& version = "\"7\"", const std::string& range = "\"1-6\"") {
        return "{\"preflightResults\":{\"version\":" + version + ",\"database\":" + database +
               ",\"recordRange\":" + range + tail + "}}";
    }
    std::string Valid(const std::string& tail) {
        return Results(Database(path, std::to_string(kSaved), size), tail);
    }

    std::string path;
    std::string size;
};

const char* kAssets =
    ",\"assets\":[{\"path\":\"/p/a.pdf\",\"data\":\"a.pdf\",\"status\":\"OK\",\"fileType\":0},"
    "{\"path\":\"\",\"data\":\"b.png\",\"status\":\"Missing\",\"fileType\":1}]";
// The uid 4000000000 is above 2147483647, the largest signed 32-bit value, so it shows whether the
// upper half of the unsigned range survives the read. The second clone has index -1, which points
// at no row of the assets.
const char* kObjects =
    ",\"objects\":[{\"uid\":4000000000,\"cloneList\":[{\"index\":0,\"page\":2,\"cropTo\":1,"
    "\"transparentBackground\":true,\"useCount\":3},{\"index\":-1,\"page\":0,\"cropTo\":0,"
    "\"transparentBackground\":false,\"useCount\":1}]}]";

TEST_F(PreflightRead, CodesFollowTheStoredText) {
    // Keeps the file name and changes the folder. With the path different, a stored time of 1
    // still gives code 0, so the time is not held against a moved file. Name and size decide:
    // another name, or a size that is missing, wrong or quoted, gives 3.
    const std::string moved = "/elsewhere/" + fs::path(path).filename().string();
    const std::string later = std::to_string(kSaved + 60), earlier = std::to_string(kSaved - 60);
    const std::string arrays = std::string(kAssets) + kObjects;
    // Codes 3, 4 and 6 still leave the tables filled, while a wrong version (1) leaves them empty.
    // The order of rows matters too: the "-1" row follows one that loaded two assets and one
    // object, so its zero counts show that a failed read drops the earlier rows.
    struct Case {
        std::string text;
        int16 code;
        size_t assets, objects;
        // True where the stored range reaches the caller. That happens before the arrays are read,
        // so texts with bad arrays have code 2 and still hand over "1-6". An uncovered range is
        // not handed over.
        bool rangeRead = false;
    } cases[] = {
        {Valid(arrays), 0, 2, 1, true},
        {Valid(",\"assets\":[],\"objects\":[]"), 0, 0, 0, true},
        {"not json", 5, 0, 0},
        {"[1,2]", 2, 0, 0},
        {"{\"preflightResults\":{}}", 2, 0, 0},
        {Results(Database(path, std::to_string(kSaved), size), arrays, "\"6\""), 1, 0, 0},
        {Results(Database(path, std::to_string(kSaved), size), arrays, "7"), 2, 0, 0},
        {Results("\"db\"", arrays), 2, 0, 0},
        {Results("{\"lastModified\":1}", arrays), 2, 0, 0},
        {Results(Database(path, "", size), arrays), 2, 0, 0},
        {Results(Database(path, "\"" + later + "\"", size), arrays), 2, 0, 0},
        {Results(Database(path, earlier, size), arrays), 4, 2, 1, true}, // saved again after the run
        {Results(Database(path, later, size), arrays), 0, 2, 1, true},   // an older file passes
        {Results(Database(path, "-1", size), arrays), 2, 0, 0},          // not an unsigned number
        {Results(Database(moved, "1", size), arrays), 0, 2, 1, true},
        {Results(Database(moved, "1", "1"), arrays), 3, 2, 1, true},
        {Results(Database(moved, "1", ""), arrays), 3, 2, 1, true},
        {Results(Database(moved, "1", "\"" + size + "\""), arrays), 3, 2, 1, true},
        {Results(Database("/elsewhere/other.csv", "1", size), arrays), 3, 2, 1, true},
        {Results(Database(path, std::to_string(kSaved), size), arrays, "\"7\"", "\"1-3\""), 6, 2, 1},
        {Results(Database(path, std::to_string(kSaved), size), arrays, "\"7\"", "3"), 2, 0, 0},
        {Valid(kObjects), 2, 0, 0, true},
        {Valid(kAssets), 2, 2, 0, true}, // the assets read stay
        {Valid(",\"assets\":{},\"objects\":[]"), 2, 0, 0, true},
        {Valid(",\"assets\":[7],\"objects\":[]"), 2, 0, 0, true},
        {Valid(",\"assets\":[{\"path\":\"\",\"data\":\"x\",\"status\":\"OK\",\"fileType\":\"0\"}],"
               "\"objects\":[]"),
         2, 0, 0, true},
        {Valid(",\"assets\":[],\"objects\":[{\"uid\":-4,\"cloneList\":[]}]"), 2, 0, 0, true},
        {Valid(",\"assets\":[],\"objects\":[{\"uid\":4}]"), 2, 0, 0, true},
        {Valid(",\"assets\":[],\"objects\":[{\"uid\":4,\"cloneList\":[{\"page\":1,\"cropTo\":0,\"useCount\":"
               "1}]}]"),
         2, 0, 1, true},
    };
    for (const Case& c : cases) {
        // A marker text, made anew for each case, tells a range left untouched from one that was
        // written.
        PMString range("kept", PMString::kNoTranslate);
        // Asks for records 2 to 5. The stored "1-6" contains them; "1-3" lacks 4 and 5 and so
        // gives code 6.
        EXPECT_EQ(ReadPreflightResults(PMString::FromUTF8(c.text, PMString::kNoTranslate), 2, 5, &range),
                  c.code)
            << c.text;
        EXPECT_EQ(gPreflightAssets.size(), c.assets) << c.text;
        EXPECT_EQ(gFrameAssetUses.size(), c.objects) << c.text;
        EXPECT_EQ(range.GetUTF8String(), c.rangeRead ? "1-6" : "kept") << c.text;
    }
}

TEST_F(PreflightRead, TablesHoldWhatWasReadAndAWriteReadsBackTheSame) {
    ASSERT_EQ(ReadPreflightResults(PMString::FromUTF8(Valid(std::string(kAssets) + kObjects)), 1, 6, nullptr),
              0);
    ASSERT_EQ(gPreflightAssets.size(), 2u);
    EXPECT_EQ(gPreflightAssets[0].path.GetUTF8String(), "/p/a.pdf");
    EXPECT_EQ(gPreflightAssets[1].data.GetUTF8String(), "b.png");
    EXPECT_EQ(gPreflightAssets[1].status.GetUTF8String(), "Missing");
    EXPECT_EQ(gPreflightAssets[1].fileType, 1);
    // The stored text has no list of objects per asset, and the read does not build one from the
    // clone lists.
    EXPECT_TRUE(gPreflightAssets[0].objects.IsEmpty());
    ASSERT_EQ(gFrameAssetUses.size(), 1u);
    const FrameAssetUseEntry& object = gFrameAssetUses[0];
    // The field is compared as unsigned, since 4000000000 does not fit a signed 32-bit integer.
    EXPECT_EQ(static_cast<uint32>(object.frameUID), 4000000000u);
    EXPECT_EQ(object.cloneUID, 0);
    // Flattens each use into a row of integers, so that one comparison covers all eight fields and
    // a failure prints them together.
    std::vector<std::vector<int32>> uses;
    for (const FrameAssetUse& use : object.uses)
        uses.push_back({use.assetIndex, use.reserved, use.objectIndex, use.cloneIndex, use.useCount,
                        use.pdfPage, use.pdfCropTo, use.pdfTransparent});
    // The first clone's index 0, useCount 3, page 2, cropTo 1 and true become 0, 3, 2, 1 and 1 in
    // their columns. The two -1 columns, objectIndex and cloneIndex, have no member in the text.
    EXPECT_EQ(uses,
              (std::vector<std::vector<int32>>{{0, 0, -1, -1, 3, 2, 1, 1}, {-1, 0, -1, -1, 1, 0, 0, 0}}));

    const PMString range("1-6", PMString::kNoTranslate);
    PMString written;
    WritePreflightResults(&written, 1, &range);
    // Compared as whole text, so member order, spacing and number format count as well as values.
    // The database member has to match the current path, time and size of the data file.
    EXPECT_EQ(written.GetUTF8String(), Valid(std::string(kAssets) + kObjects));
    ASSERT_EQ(ReadPreflightResults(written, 1, 6, nullptr), 0);
    PMString again;
    WritePreflightResults(&again, 1, &range);
    EXPECT_EQ(again.GetUTF8String(), written.GetUTF8String());

    // Transparency of any other type reads as none.
    const std::string odd = ",\"assets\":[],\"objects\":[{\"uid\":4,\"cloneList\":[{\"index\":-1,\"page\":1,"
                            "\"cropTo\":0,\"transparentBackground\":1,\"useCount\":1}]}]";
    ASSERT_EQ(ReadPreflightResults(PMString::FromUTF8(Valid(odd)), 1, 6, nullptr), 0);
    // The read above still answers 0, whereas a fileType of the wrong type in the first test makes
    // the read fail with 2.
    EXPECT_EQ(gFrameAssetUses[0].uses.At(0)->pdfTransparent, 0);
}

TEST_F(PreflightRead, AModuleCheckAnswersItsCodeAndAsksWhetherToPreflightAgain) {
    const UIDRef documentRef = ::GetUIDRef(document);
    InitMergeState();
    // 9 is neither of the answers expected below, so a flag the call leaves unset is noticed.
    uint8 cancelled = 9, unusable = 9;
    EXPECT_EQ(LoadPreflightInfo(documentRef, 1, 6, 1, 0, &cancelled, &unusable), 0);
    EXPECT_EQ(unusable, 1) << "no frame or article links: nothing to check";

    // One frame link is enough to get past the early answer above and have the stored results
    // examined.
    gMergeState.documentParameters.frameLinkCount = 1;
    const std::string kEmpty = ",\"assets\":[],\"objects\":[]";
    // The first row stores nothing and relies on a document without results, so it must stay
    // first. Rows 5 and 6 are used again by index after the loop, so inserting or moving rows
    // changes what those steps test.
    struct Case {
        std::string stored;
        int16 code;
    } cases[] = {
        {"", kPreflightInfoNone},
        {"{", kPreflightInfoParse},
        {"{}", kPreflightInfoMissing},
        {Results(Database(path, "1", size), "", "\"6\""), kPreflightInfoVersion},
        {Results(Database("/x/other.csv", "1", size), kEmpty), kPreflightInfoOtherData},
        {Results(Database(path, "1", size), kEmpty), kPreflightInfoDataModified},
        {Results(Database(path, std::to_string(kSaved), size), kEmpty, "\"7\"", "\"1-3\""),
         kPreflightInfoUncovered},
    };
    gModuleMode = 0;
    for (const Case& c : cases) {
        // Reset for each case, so that the 4 expected below must come from this call and not from
        // the one before.
        gMergeState.moduleIds[0] = 0;
        if (!c.stored.empty()) {
            ASSERT_EQ(SetDocumentPreflightResults(&documentRef, PMString::FromUTF8(c.stored)), 0);
        }
        // The answer has to be scripted before the call that raises the alert. With "No" the
        // results stay unusable, but the module is not reported as cancelled.
        host::UIScript::ExpectAlert("Run a new preflight now?", "No");
        cancelled = unusable = 9;
        EXPECT_EQ(LoadPreflightInfo(documentRef, 1, 6, 1, 0, &cancelled, &unusable), c.code) << c.stored;
        EXPECT_EQ(cancelled, 0);
        EXPECT_EQ(unusable, 1);
        EXPECT_EQ(gMergeState.moduleIds[0], 4);
    }
    EXPECT_TRUE(host::UIScript::Failures().empty());

    // Yes preflights again at once (here the records 9 to 3: no chunk, straight to the report dialog).
    ASSERT_EQ(SetDocumentPreflightResults(&documentRef, PMString::FromUTF8(cases[5].stored)), 0);
    gMergeState.moduleIds[0] = 0;
    host::UIScript::ExpectAlert("Run a new preflight now?", "Yes");
    // The report dialog opens inside the call, so its closing action is scripted beforehand as
    // well.
    host::UIScript::ExpectDialog(kLVTRPluginID, 299, {Act(host::DialogAction::kReturn)});
    // The code still names what was wrong with the old results, although a new preflight has run.
    // Success shows in `unusable` being 0 and in moduleIds[0] keeping its 0.
    EXPECT_EQ(LoadPreflightInfo(documentRef, 9, 3, 1, 0, &cancelled, &unusable), kPreflightInfoDataModified);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(unusable, 0);
    EXPECT_EQ(gMergeState.moduleIds[0], 0);

    // A module that asked for no alerts gets the code alone.
    ASSERT_EQ(SetDocumentPreflightResults(&documentRef, PMString::FromUTF8(cases[6].stored)), 0);
    // No alert is scripted for this call. moduleIds[0] was left at 0 by the "Yes" step, so the 4
    // below shows that the refusal is recorded without asking.
    gModuleMode = 1;
    gShowAlertsInModuleMode = 0;
    EXPECT_EQ(LoadPreflightInfo(documentRef, 1, 6, 1, 0, &cancelled, &unusable), kPreflightInfoUncovered);
    EXPECT_EQ(unusable, 1);
    EXPECT_EQ(gMergeState.moduleIds[0], 4);
    EXPECT_TRUE(host::UIScript::Failures().empty());
    // Module mode and the merge state are globals, so both are put back for the tests that follow.
    gModuleMode = 0;
    InitMergeState();
}
} // namespace
