// What a preflight leaves: the stored results to the byte, the report file in each encoding through the
// save chooser, the assets list with its copies (read back as XML), the end of a module's preflight,
// and the synchronous run's record range.
#include "DialogActions.h"
#include "FileSaveChoice.h"
#include "FileStreamControl.h"
#include "FolderEntries.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"

#include "HostImageFiles.h"
#include "IDocument.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/PreflightFiles.h"
#include "merge/assets/AssetTables.h"
#include "merge/preflight/AssetCollection.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/preflight/PreflightReport.h"
#include "merge/preflight/PreflightResults.h"
#include "merge/preflight/PreflightRun.h"
#include "merge/pull/PullFixture.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/layout/LVTRScratchDocument.h"

#include <boost/filesystem.hpp>
#include <tinyxml.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace fs = boost::filesystem;

namespace {
// Lists one asset as a generic file. An empty path makes it a missing one, and code 404 adds the
// message that the report prints in brackets.
void Asset(const std::string& name, const std::string& path, int32 code = kAssetNotFetched) {
    AssetFetchInfo info;
    info.code = code;
    info.message = PMString(code == 404 ? "HTTP STATUS: Error 404" : "", PMString::kNoTranslate);
    AddOrUpdateAsset(PMString::FromUTF8(name, PMString::kNoTranslate),
                     PMString::FromUTF8(path, PMString::kNoTranslate), 1, kAssetGenericFile, &info, nullptr);
}

// One use of each listed asset by the link "Photo".
void UseEveryAsset() {
    auto record = std::make_unique<ExtractionRecord>();
    const PStr name("Photo");
    std::memcpy(record->name, name.bytes, sizeof record->name);
    record->type = 1;
    PMString value;
    // The list has no count to ask for, so the loop runs until GetAssetEntry gives 0 for the first
    // index past the end.
    for (int32 i = 0; GetAssetEntry(static_cast<uint32>(i), &value, nullptr, nullptr, nullptr, nullptr);
         ++i) {
        // The string has to outlive the call, which gets a bare pointer, and the size is in bytes
        // and not in characters: "Köln.png" has 8 characters but 9 bytes.
        const std::string bytes = value.GetUTF8String();
        // A failed ASSERT leaves this helper but not the test that called it, so later checks of
        // the report fail as well.
        ASSERT_EQ(AddAssetUse(record.get(), 1, reinterpret_cast<const uint8*>(bytes.data()),
                              static_cast<int32>(bytes.size()), 1, i, nullptr, noErr),
                  noErr);
    }
}

class PreflightResults : public PullFixture {
protected:
    void TearDown() override {
        ClearAssetList();
        ClearAssetTables();
        // The preferences are global. A range string left switched on would carry over into the
        // merges of later tests.
        gMergePrefs.mergeUsesRangeString = 0;
        PullFixture::TearDown();
    }
};

TEST_F(PreflightResults, AreWrittenCompactToTheByte) {
    ClearAssetList();
    ClearAssetTables();
    // The data file as the definition names it, rewritten to 120 bytes.
    const std::string path = GetDataFilePathText().GetUTF8String();
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    const std::string row = "1,Anna,Oslo,12.99,";
    // The row start has 18 bytes, so 120 - 18 - 1 = 101 filler characters and the newline make
    // exactly 120, the size that the results must name.
    WriteWholeFile(path, row + std::string(120 - row.size() - 1, 'z') + "\n");
    ASSERT_EQ(fs::file_size(path), 120u);
    // Set after the write, which would otherwise put the current time there. The same number of
    // seconds must appear unchanged as lastModified.
    fs::last_write_time(path, static_cast<std::time_t>(1767225600));
    // With no range passed in, the results take theirs from this preference string.
    gMergePrefs.mergeUsesRangeString = 1;
    std::strcpy(gMergePrefs.mergeRangeString, "1-1");
    // The path goes into the expected text unescaped, so the comparison holds as long as the data
    // file's path contains no quote or backslash.
    const std::string start = "{\"preflightResults\":{\"version\":\"7\",\"database\":{\"path\":\"" + path +
                              "\",\"lastModified\":1767225600,\"size\":120},\"recordRange\":\"1-1\",";

    PMString text;
    WritePreflightResults(&text, 0, nullptr);
    EXPECT_EQ(text.GetUTF8String(), start + "\"assets\":[],\"objects\":[]}}") << "nothing found";

    ClearAssetList();
    Asset("clara.png", "");
    // Frame 31 uses the asset at index 0, which is clara.png, the one entry in the list. Page 1,
    // crop 0 and background 0 come back as page, cropTo and a false transparentBackground.
    RecordFrameAssetUse(31, 0, 1, 0, 0);
    WritePreflightResults(&text, 0, nullptr);
    EXPECT_EQ(text.GetUTF8String(),
              start +
                  "\"assets\":[{\"path\":\"\",\"data\":\"clara.png\",\"status\":\"Missing\",\"fileType\":0}],"
                  "\"objects\":[{\"uid\":31,\"cloneList\":[{\"index\":0,\"page\":1,\"cropTo\":0,"
                  "\"transparentBackground\":false,\"useCount\":1}]}]}}");

    // Rewritten from stored records: their own values, the status computed again, the range given.
    PreflightAssetRecord stored;
    stored.path = PMString::FromUTF8("/a/\"q\"\\b.png", PMString::kNoTranslate);
    stored.data = PMString::FromUTF8("b\x01.png", PMString::kNoTranslate);
    // The stored status is deliberately at odds with the path. "OK" must come out, so the word in
    // the record is not copied. The test never creates this file, so a path being there is enough
    // for that status.
    stored.status = PMString("MISSING", PMString::kNoTranslate);
    stored.fileType = 3;
    gPreflightAssets.push_back(stored);
    const PMString range("2-4", PMString::kNoTranslate);
    // With 1 as the second argument the assets come from gPreflightAssets instead of the live
    // list, which still holds clara.png. The range "2-4" wins over the "1-1" still set in the
    // preferences.
    WritePreflightResults(&text, 1, &range);
    const std::string written = text.GetUTF8String();
    EXPECT_NE(written.find("\"recordRange\":\"2-4\",\"assets\":[{\"path\":\"/a/\\\"q\\\"\\\\b.png\",\"data\":"
                           "\"b\\u0001.png\",\"status\":\"OK\",\"fileType\":3}],"),
              std::string::npos)
        << written;
}

// Runs with asset tracking on, an empty asset list and a temporary folder. Asset list, options,
// dialog script and file refusals are all global state, so TearDown puts each of them back.
class PreflightFiles : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::UIScript::Reset();
        ClearAssetList();
        ASSERT_EQ(StartAssetTracking(nullptr, noErr), noErr);
    }
    void TearDown() override {
        StopAssetTracking(noErr);
        ClearAssetList();
        ClearAssetTables();
        CloseScratchDocument();
        gPreflightOptions = PreflightOptions();
        // A refusal set with RefuseNewFilesIn stays in force until this reset, also when a test
        // stops halfway at a failed ASSERT.
        host::FileStreamControl::Reset();
        host::UIScript::Reset();
        InProgramLumivare::TearDown();
    }
    // Creates the parent folders but not the file itself. A test that must not create a folder
    // builds its path from folder.Path() instead.
    std::string File(const std::string& relative) const {
        const std::string path = folder.Path() + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        return path;
    }

    TempFolder folder{"lumivare-preflight"};
};

const std::string kReportHeader = "File Name\tStatus\tAdditional Information\r\n";

TEST_F(PreflightFiles, ReportInEachEncodingThroughTheChooser) {
    // Two found and two missing assets. A found one is reported with its path and a missing one
    // with its name, followed by the fetch message if there is one. The umlaut makes the encodings
    // differ in their bytes.
    Asset("a.png", "/p/a.png");
    Asset("http://h/gone.png", "", 404);
    Asset("lost.png", "");
    Asset("K\xC3\xB6ln.png", "/p/K\xC3\xB6ln.png");
    UseEveryAsset();
    const std::string lines = "a.png\tOK\t/p/a.png\r\n"
                              "http://h/gone.png\tMissing\thttp://h/gone.png [HTTP STATUS: Error 404]\r\n"
                              "lost.png\tMissing\tlost.png\r\n"
                              "K\xC3\xB6ln.png\tOK\t/p/K\xC3\xB6ln.png\r\n";
    const std::string utf8 = kReportHeader + lines;
    const std::string platform = PMString::FromUTF8(utf8, PMString::kNoTranslate).GetPlatformString();
    // If the platform encoding were UTF-8, the first two file types would give equal bytes and the
    // loop could not tell whether the right one was written.
    ASSERT_NE(platform, utf8) << "the platform encoding is no UTF-8";
    const std::string path = File("report.txt");
    WriteWholeFile(path, "old");
    // The position is the chooser's type index: 0 platform text, 1 UTF-8, 2 UTF-8 behind the byte
    // order mark EF BB BF. Every pass saves to the same path, so each also has to replace the file
    // of the pass before.
    const std::string expected[] = {platform, utf8, "\xEF\xBB\xBF" + utf8};
    for (int32 filter = 0; filter < 3; ++filter) {
        host::ExpectFileSaveOfType(path, filter, "Preflight");
        int16 saved = 0;
        EXPECT_EQ(SavePreflightReport(&saved, noErr), noErr);
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(ReadWholeFile(path), expected[filter]) << "filter " << filter;
    }
    EXPECT_TRUE(host::UIScript::Failures().empty());

    host::ExpectFileSaveOfType(path, 3, "Preflight");
    // Starting at 9 shows that the flag is written as 0 when nothing is saved, and not merely left
    // alone.
    int16 saved = 9;
    EXPECT_EQ(SavePreflightReport(&saved, noErr), noErr);
    EXPECT_EQ(saved, 0) << "the chooser offers three types";
    EXPECT_EQ(host::UIScript::Failures().size(), 1u);
    // The type that does not exist leaves one recorded failure in the script. It is cleared here
    // so that the check for no failures further down covers the steps in between.
    host::UIScript::Reset();
    host::ExpectFileSave("");
    EXPECT_EQ(SavePreflightReport(&saved, noErr), noErr);
    EXPECT_EQ(saved, 0) << "cancelled";
    // An error passed in comes straight back. The file still has the bytes of the last successful
    // save, the one with the byte order mark.
    EXPECT_EQ(SavePreflightReport(&saved, 5), 5);
    EXPECT_EQ(ReadWholeFile(path), expected[2]);
    EXPECT_TRUE(host::UIScript::Failures().empty());

    // A module writes its report without the chooser, and the bytes must equal those of the
    // chooser's first type.
    WritePreflightReportFile(File("module.txt"), kReportPlatformText);
    EXPECT_EQ(ReadWholeFile(File("module.txt")), platform);
}

TEST_F(PreflightFiles, ReportWithoutUsesIsTheHeaderAndAFailureKeepsTheOldFile) {
    // The report lists uses and not assets, so an asset that no link uses gives no line.
    Asset("unused.png", "/p/unused.png");
    const std::string path = File("report.txt");
    WritePreflightReportFile(path, kReportUTF8);
    EXPECT_EQ(ReadWholeFile(path), kReportHeader);

    UseEveryAsset();
    // The report already exists, yet refusing new files is enough to stop the save. The text
    // therefore goes to a new file first, and the old one is not touched until that has worked.
    host::FileStreamControl::RefuseNewFilesIn(folder.Path());
    host::ExpectFileSaveOfType(path, 1);
    int16 saved = 0;
    EXPECT_EQ(SavePreflightReport(&saved, noErr), kPreflightFileCreateFailed);
    EXPECT_EQ(saved, 0);
    // This call hands nothing back to check, so the unchanged file is what shows that the write
    // was given up.
    WritePreflightReportFile(path, kReportUTF8);
    EXPECT_EQ(ReadWholeFile(path), kReportHeader) << "the old file stays";
}

TEST_F(PreflightFiles, AssetsAreCopiedBesideTheirListAndListed) {
    // The one real picture among the sources, and so the one that can pass the place test. The
    // other files hold plain text under picture names.
    ASSERT_TRUE(host::WriteImageFile(File("src/a.png"), host::ImageFileKind::kPNG, 10, 10,
                                     [](int32, int32) { return 0x00FF00FFu; }));
    // Has the same file name as the first asset but lies in another folder. Both go into one
    // output folder, so this copy has to become a-2.png.
    WriteWholeFile(File("src/other/a.png"), "not a picture");
    WriteWholeFile(File("src/x&y \"q\" <1>.png"), "x");
    WriteWholeFile(File("out/in.png"), "already there");
    // A folder takes up the name b.png in the output, so the copy must go to b-2.png as if a file
    // were there.
    fs::create_directories(File("out/b.png"));
    WriteWholeFile(File("src/b.png"), "b");
    // A folder in the place of a source file gives a path that exists but cannot be copied. This
    // yields IOERROR, which is kept apart from MISSING.
    fs::create_directories(File("src/unreadable.png"));
    const std::string out = folder.Path() + "/out/";
    const std::string src = folder.Path() + "/src/";
    Asset("a.png", src + "a.png");
    Asset("other/a.png", src + "other/a.png");
    Asset("clara.png", "");
    Asset("x&y \"q\" <1>.png", src + "x&y \"q\" <1>.png");
    Asset("in.png", out + "in.png");
    Asset("b.png", src + "b.png");
    Asset("unreadable.png", src + "unreadable.png");

    EXPECT_EQ(CollectAssets(out + "Assets.xml", 0, 1, 0), 0);
    const std::string xml = ReadWholeFile(out + "Assets.xml");
    // Each asset keeps its element, in the order of the list. A missing one has empty src and
    // dest, and a failed copy still names the dest it would have had. Markup characters are
    // escaped in names and in paths.
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n"
                   "\t<asset name=\"a.png\" src=\"" +
                       src + "a.png\" dest=\"" + out +
                       "a.png\" status=\"OK\"></asset>\n"
                       "\t<asset name=\"other/a.png\" src=\"" +
                       src + "other/a.png\" dest=\"" + out +
                       "a-2.png\" status=\"OK\"></asset>\n"
                       "\t<asset name=\"clara.png\" src=\"\" dest=\"\" status=\"MISSING\"></asset>\n"
                       "\t<asset name=\"x&amp;y &quot;q&quot; &lt;1&gt;.png\" src=\"" +
                       src + "x&amp;y &quot;q&quot; &lt;1&gt;.png\" dest=\"" + out +
                       "x&amp;y &quot;q&quot; &lt;1&gt;.png\" status=\"OK\"></asset>\n"
                       "\t<asset name=\"in.png\" src=\"" +
                       out + "in.png\" dest=\"" + out +
                       "in.png\" status=\"OK\"></asset>\n"
                       "\t<asset name=\"b.png\" src=\"" +
                       src + "b.png\" dest=\"" + out +
                       "b-2.png\" status=\"OK\"></asset>\n"
                       "\t<asset name=\"unreadable.png\" src=\"" +
                       src + "unreadable.png\" dest=\"" + out +
                       "unreadable.png\" status=\"IOERROR\"></asset>\n"
                       "</assets>\n");
    EXPECT_EQ(ReadWholeFile(out + "a-2.png"), "not a picture");
    // This asset already lies in the output folder, so its dest equals its src. Opening the file
    // for writing as its own copy could empty it before it was read.
    EXPECT_EQ(ReadWholeFile(out + "in.png"), "already there") << "no copy onto itself";
    EXPECT_TRUE(fs::is_directory(out + "b.png")) << "a folder in the way is left alone";
    EXPECT_EQ(ReadWholeFile(out + "b-2.png"), "b");
    // The set is compared whole, so a leftover temporary file fails it. It also shows that the
    // failed copy left no unreadable.png behind.
    EXPECT_EQ(FolderEntries(out), (std::set<std::string>{"Assets.xml", "a.png", "a-2.png", "b.png", "b-2.png",
                                                         "in.png", "x&y \"q\" <1>.png"}))
        << "no temporary file is left";

    // Parsing the list again proves that the escaped quotes, ampersand and angle brackets come
    // back as the original name.
    TiXmlDocument read;
    ASSERT_TRUE(read.LoadFile((out + "Assets.xml").c_str())) << read.ErrorDesc();
    std::vector<std::string> names;
    for (const TiXmlElement* asset = read.RootElement()->FirstChildElement("asset"); asset;
         asset = asset->NextSiblingElement("asset"))
        names.push_back(asset->Attribute("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "other/a.png", "clara.png", "x&y \"q\" <1>.png",
                                               "in.png", "b.png", "unreadable.png"}));

    // The place test marks each found file.
    AssetFetchInfo info;
    // The mark is separate from the status in the list: other/a.png was copied and listed as OK,
    // yet it is marked as missing because it cannot be placed. The asset without a file is not
    // tested at all.
    GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, &info);
    EXPECT_EQ(info.verified, kAssetVerifiedPlaced);
    GetAssetEntry(1, nullptr, nullptr, nullptr, nullptr, &info);
    EXPECT_EQ(info.verified, kAssetVerifiedMissing);
    GetAssetEntry(2, nullptr, nullptr, nullptr, nullptr, &info);
    EXPECT_EQ(info.verified, kAssetNotVerified);
}

// Verifying test-places each asset that has a file: a picture is placed, a damaged or lost file is
// not, an asset without a file keeps its mark; names, paths and kinds stay.
TEST_F(PreflightFiles, VerifyingMarksEachFileByItsPlaceTest) {
    ASSERT_TRUE(host::WriteImageFile(File("src/a.png"), host::ImageFileKind::kPNG, 4, 4,
                                     [](int32, int32) { return 0xFF0000FFu; }));
    WriteWholeFile(File("src/damaged.png"), "\x89PNG not really");
    WriteWholeFile(File("src/lost.png"), "soon gone");
    const std::string src = folder.Path() + "/src/";
    Asset("a.png", src + "a.png");
    Asset("damaged.png", src + "damaged.png");
    Asset("lost.png", src + "lost.png");
    Asset("clara.png", "");
    // An empty list path copies nothing but still sets the marks. VerifyAssets therefore starts
    // from assets already marked and has to replace old marks, not just fill in blank ones.
    EXPECT_EQ(CollectAssets("", -1, 1, 0), 0);
    AssetFetchInfo info;
    GetAssetEntry(2, nullptr, nullptr, nullptr, nullptr, &info);
    ASSERT_EQ(info.verified, kAssetVerifiedMissing) << "not a picture";
    fs::remove(src + "lost.png");
    // A picture now where the place test failed before: verifying marks it anew.
    ASSERT_TRUE(host::WriteImageFile(src + "lost.png", host::ImageFileKind::kPNG, 4, 4,
                                     [](int32, int32) { return 0xFF0000FFu; }));
    // The changes go both ways: the picture that could be placed is now gone, and lost.png has
    // become a real picture. Marks kept from the first pass would be wrong for both.
    fs::remove(src + "a.png");

    VerifyAssets();
    const struct {
        const char* name;
        std::string path;
        int32 verified;
    } expected[] = {
        {"a.png", src + "a.png", kAssetVerifiedMissing},
        {"damaged.png", src + "damaged.png", kAssetVerifiedMissing},
        {"lost.png", src + "lost.png", kAssetVerifiedPlaced},
        {"clara.png", "", kAssetNotVerified},
    };
    for (uint32 i = 0; i < 4; ++i) {
        PMString name, path;
        int32 kind = -1;
        ASSERT_EQ(GetAssetEntry(i, &name, &path, nullptr, &kind, &info), 1);
        EXPECT_EQ(name.GetUTF8String(), expected[i].name);
        EXPECT_EQ(path.GetUTF8String(), expected[i].path) << expected[i].name;
        EXPECT_EQ(kind, kAssetGenericFile) << expected[i].name;
        EXPECT_EQ(info.verified, expected[i].verified) << expected[i].name;
    }
    // Verifying must update the four entries in place, so no fifth may appear.
    EXPECT_EQ(GetAssetEntry(4, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    ClearAssetList();
    VerifyAssets();
    EXPECT_EQ(GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0)
        << "an empty list stays empty";
}

// A collection never replaces a file it did not make: an asset named as the list, and a user's own file
// of an asset's name already in the folder, leave their names to the list and to the user's file; the
// copies take the next free names, and the list names them.
TEST_F(PreflightFiles, ACopyNeverReplacesAFileTheCollectionDidNotMake) {
    const std::string src = folder.Path() + "/src/";
    const std::string out = folder.Path() + "/out/";
    // Long enough, and with a distinct beginning and end, that a cut-off copy or one mixed with
    // the list's own text would fail the comparison below.
    const std::string assetBytes = "<the asset's own bytes>" + std::string(2000, 'a') + "\nits last line\n";
    WriteWholeFile(File("src/Assets.xml"), assetBytes);
    WriteWholeFile(File("src/b.tif"), "the asset's picture");
    // The user's files hold b.tif and b-2.tif, so the first free name is b-3.tif. The numbering
    // has to look at the folder and not only at the names that this collection gave out.
    WriteWholeFile(File("out/b.tif"), "the user's own picture");
    WriteWholeFile(File("out/b-2.tif"), "the user's second picture");
    // The asset has the list's own name. The output folder has no Assets.xml yet, so the name has
    // to be reserved for the list, and the copy goes to Assets-2.xml.
    Asset("Assets.xml", src + "Assets.xml");
    Asset("b.tif", src + "b.tif");

    EXPECT_EQ(CollectAssets(out + "Assets.xml", 0, 0, 0), 0);
    EXPECT_EQ(ReadWholeFile(out + "Assets.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n"
                                                 "\t<asset name=\"Assets.xml\" src=\"" +
                                                     src + "Assets.xml\" dest=\"" + out +
                                                     "Assets-2.xml\" status=\"OK\"></asset>\n"
                                                     "\t<asset name=\"b.tif\" src=\"" +
                                                     src + "b.tif\" dest=\"" + out +
                                                     "b-3.tif\" status=\"OK\"></asset>\n"
                                                     "</assets>\n");
    EXPECT_EQ(ReadWholeFile(out + "Assets-2.xml"), assetBytes);
    EXPECT_EQ(ReadWholeFile(out + "b.tif"), "the user's own picture");
    EXPECT_EQ(ReadWholeFile(out + "b-2.tif"), "the user's second picture");
    EXPECT_EQ(ReadWholeFile(out + "b-3.tif"), "the asset's picture");
    EXPECT_EQ(FolderEntries(out),
              (std::set<std::string>{"Assets.xml", "Assets-2.xml", "b.tif", "b-2.tif", "b-3.tif"}));
}

// A list that cannot be put in place is an error naming it; what had the name stays as it was.
TEST_F(PreflightFiles, AListThatCannotBePutInPlaceIsAnErrorNamingIt) {
    const std::string list = folder.Path() + "/out/Assets.xml";
    // Creates a folder with a file in it at the very path of the list, so that the finished list
    // cannot take that name.
    WriteWholeFile(File("out/Assets.xml/keep"), "kept");
    host::UIScript::ExpectAlert("The assets list \"" + list + "\" could not be saved");
    EXPECT_EQ(CollectAssets(list, 0, 0, 0), -1);
    // No expectation left pending means that the alert did come, with the full path in its text.
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_EQ(ReadWholeFile(list + "/keep"), "kept");
    // The folder standing in the way is the only entry, so the list text that could not be put in
    // place has been removed again.
    EXPECT_EQ(FolderEntries(folder.Path() + "/out"), (std::set<std::string>{"Assets.xml"}));
}

TEST_F(PreflightFiles, AListThatCannotBeMadeKeepsTheOldOneAndNoListCopiesNothing) {
    WriteWholeFile(File("src/a.png"), "a");
    Asset("a.png", folder.Path() + "/src/a.png");
    const std::string list = File("out/Assets.xml");
    WriteWholeFile(list, "old");
    // The old list is there and could be opened, but a new file beside it cannot be made. The
    // collection must then give -1 and leave the old list as it was.
    host::FileStreamControl::RefuseNewFilesIn(folder.Path() + "/out");
    host::UIScript::ExpectAlert("The assets list \"" + list + "\" could not be saved");
    EXPECT_EQ(CollectAssets(list, 0, 0, 0), -1);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    // Lifts the refusal before the second collection below, so that the missing copy there is due
    // to the empty list path and not to a folder that takes no files.
    host::FileStreamControl::Reset();
    EXPECT_EQ(ReadWholeFile(list), "old");
    EXPECT_FALSE(fs::exists(folder.Path() + "/out/a.png"));

    EXPECT_EQ(CollectAssets("", 0, 0, 0), 0);
    EXPECT_FALSE(fs::exists(folder.Path() + "/out/a.png"));
}

TEST_F(PreflightFiles, AModulesPreflightEndsWithWhatItsOptionsAsk) {
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    InitMergeState();
    // Set after InitMergeState, which resets the merge state. The stored results go into this
    // document and are read back from it below.
    gMergeState.outputDocument = ::GetUIDRef(document);
    Asset("clara.png", "");
    UseEveryAsset();
    const std::string report = File("module/report.txt");
    // The options are passed as pointers so that null can mean "leave as it is", which a plain 0
    // could not say.
    const int32 download = -1;
    const uint8 placeTest = 0, store = 1;
    SetPreflightOptions(report.c_str(), nullptr, &download, &placeTest, &store);
    FinishModulePreflight();
    EXPECT_EQ(ReadWholeFile(report), kReportHeader + "clara.png\tMissing\tclara.png\r\n");
    // Finishing uses up the report path, but the flags outlast it: the values checked below are
    // still those set before, until ClearPreflightFlags puts them to 0.
    EXPECT_TRUE(gPreflightOptions.reportPath.empty());
    EXPECT_EQ(gMergeState.finished, 1);
    PMString stored;
    const UIDRef documentRef = ::GetUIDRef(document);
    ASSERT_EQ(GetDocumentPreflightResults(&documentRef, &stored), 0);
    EXPECT_NE(stored.GetUTF8String().find("\"assets\":[{\"path\":\"\",\"data\":\"clara.png\""),
              std::string::npos);

    SetPreflightOptions(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(gPreflightOptions.download, -1) << "a null flag keeps its value";
    EXPECT_EQ(gPreflightOptions.storeResults, 1);
    ClearPreflightFlags();
    EXPECT_EQ(gPreflightOptions.download, 0);
    EXPECT_EQ(gPreflightOptions.storeResults, 0);
    // The merge state still refers to this test's document as its output, so it is reset before
    // another test can pick it up.
    InitMergeState();
}

TEST_F(PreflightFiles, ARunAskingForNoRecordsEndsAtOnce) {
    // SetUp switched tracking on. It is stopped here so that the run starts from the off state and
    // has to return to it by itself.
    StopAssetTracking(noErr);
    InitMergeState();
    // With 6 records, the first run's start at 9 lies past the end and the cursor keeps its 2. The
    // second run's start at 4 is within the count, so the cursor changes, to 3. Both runs end at
    // record 3, before their start, and so have nothing to merge.
    gMergeState.mergeRecordCount = 6;
    gMergeState.recordCursor = 2;
    Asset("a.png", "/p/a.png");
    // Starting at 9 shows that the run writes the flag even when it has no record to process. The
    // second run passes null, which is allowed.
    uint8 cancelled = 9;
    // The last record before the first: no chunk, the report dialog (Continue), and everything reset.
    host::UIScript::ExpectDialog(kLVTRPluginID, 299, {Act(host::DialogAction::kReturn)});
    RunPreflight(UIDRef(), 9, 3, 1, 0, &cancelled);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(gMergeState.recordCursor, 2) << "a first record past the count leaves the cursor";
    EXPECT_EQ(gMergeState.totalSlots, 0);
    EXPECT_EQ(gMergeState.singleSlot, 1);
    EXPECT_EQ(IsAssetTrackingOn(), 0);
    // The asset added before the run is gone: the synchronous run empties the list at its end.
    EXPECT_EQ(GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    RunPreflight(UIDRef(), 4, 3, 1, 0, nullptr);
    EXPECT_EQ(gMergeState.recordCursor, 3);
    InitMergeState();
}
} // namespace
