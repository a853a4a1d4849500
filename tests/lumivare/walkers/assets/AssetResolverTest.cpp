// Asset file resolution in temporary folder trees: the order of the places searched, "./" values,
// absolute values, master spreads, the asset list as the memory of one merge, paths that would not
// fit their buffers, and values of any bytes.
#include "InProgramLumivare.h"

#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/LVTRAssetResolver.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {
// What one resolution gave.
struct Resolution {
    uint8 found = 0;
    int32 kind = -1;
    std::string resolved;
    std::string value; // the value buffer afterwards
};

// Resolution depends on globals: the preferences, the merge state, the data file path, the
// operating mode and the asset list. SetUp puts them into a known state, and a test then changes
// only what it is about. Resolve makes the call and Listed tells what the asset list remembers of
// it.
class AssetResolver : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ClearAssetList();
        gOperatingMode = 0;
        gMergePrefs.searchDocumentFolder = 1;
        gMergePrefs.searchDataFileFolder = 1;
        gMergePrefs.searchSubfolders = 1;
        for (auto& path : gMergePrefs.globalSearchPaths)
            path[0] = '\0';
        // An empty path means no data file, so the data-file folder takes no part until a test
        // names one.
        gCurrentDataFilePath[0] = '\0';
        gMergeState.workingDocument = UIDRef();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fResolveIn = fDataBase;
        // Saving gives the document its folder, so "doc" below the root is the document folder in
        // the tests that do not resolve in another database.
        SaveDocumentIn(fRoot.Make("doc"));
    }
    void TearDown() override {
        ClearAssetList();
        gOperatingMode = 0;
        InProgramLumivare::TearDown();
    }

    void SaveDocumentIn(const std::string& folder) {
        std::string problem;
        ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(folder + "/job.dtpdoc"), &problem), kSuccess)
            << problem;
    }
    std::string Root(const std::string& relative = "") const {
        return relative.empty() ? fRoot.Path() : fRoot.Path() + "/" + relative;
    }
    // Creates the folders on the way as well. The content is the relative path itself, so files of
    // the same name in different folders can be told apart.
    void MakeFile(const std::string& relative) {
        boost::filesystem::create_directories(boost::filesystem::path(Root(relative)).parent_path());
        WriteWholeFile(Root(relative), relative);
    }
    static void SetGlobalPath(int n, const std::string& path) {
        std::strncpy(gMergePrefs.globalSearchPaths[n], path.c_str(), kAssetPathSize - 1);
    }

    // The value goes into a buffer of full size because ResolveAssetFile may rewrite it in place
    // to a longer path. The return value is expected to be 0 even for a file that is not found: it
    // carries errors, while the found output carries the outcome. With track at 1 the outcome is
    // also kept in the asset list.
    Resolution Resolve(const std::string& value, const std::string& folder = "", uint8 allowMaster = 0,
                       uint8 track = 1, int16 encoding = 1) {
        char buffer[kAssetPathSize] = {};
        std::memcpy(buffer, value.data(), std::min<size_t>(value.size(), kAssetPathSize - 1));
        char resolved[kAssetPathSize] = {};
        Resolution result;
        EXPECT_EQ(ResolveAssetFile(fResolveIn, buffer, encoding, folder.c_str(), 1, allowMaster, track, 0,
                                   kHttpModeFetchUrls, resolved, &result.found, &result.kind, nullptr,
                                   nullptr, 0),
                  0);
        result.resolved = resolved;
        result.value = buffer;
        return result;
    }
    // The listed path of a value, or "(not listed)".
    static std::string Listed(const std::string& value) {
        // Keeps two cases apart: an empty string means listed as missing, "(not listed)" means the
        // list has no such value.
        char path[kAssetPathSize];
        return FindAsset(value.c_str(), path, 1, nullptr, nullptr, nullptr) ? path : "(not listed)";
    }

    TempFolder fRoot{"lumivare-assets"};
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    IDataBase* fResolveIn = nullptr; // the database Resolve passes
};
} // namespace

TEST_F(AssetResolver, PlacesAreSearchedFromTheDocumentFolderToTheLastGlobalPath) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string value;
        std::string expected; // relative to the root; empty: not found
    };
    // The cases share one tree and one asset list, and files of earlier cases stay, so each uses a
    // name of its own. In bytewise order "B" (0x42) comes before "a" (0x61), so g1/B is searched
    // before g1/a, and a folder's own files before its subfolders. Depth first means that all of
    // g1/A is done before g1/a, so g1/A/z/f2.jpg wins although it lies deeper.
    const std::vector<Case> cases = {
        {"document folder before the definition's",
         {"def/a.jpg", "doc/deep/a.jpg"},
         "a.jpg",
         "doc/deep/a.jpg"},
        {"data-file folder before the definition's", {"def/b.jpg", "data/b.jpg"}, "b.jpg", "data/b.jpg"},
        {"definition folder before the global paths", {"g1/c.jpg", "def/c.jpg"}, "c.jpg", "def/c.jpg"},
        {"the first global path wins", {"g2/d.jpg", "g1/sub/d.jpg"}, "d.jpg", "g1/sub/d.jpg"},
        {"only the file name of a relative value", {"g2/e.jpg"}, "pics/e.jpg", "g2/e.jpg"},
        {"subfolders in bytewise order", {"g1/a/f.jpg", "g1/B/f.jpg", "g1/B/0/f.jpg"}, "f.jpg", "g1/B/f.jpg"},
        {"depth first", {"g1/a/f2.jpg", "g1/A/z/f2.jpg"}, "f2.jpg", "g1/A/z/f2.jpg"},
        {"a folder of the name is no file", {"g1/h.jpg/x"}, "h.jpg", ""},
        {"nowhere", {}, "i.jpg", ""},
    };
    MakeFile("data/records.txt");
    std::strcpy(gCurrentDataFilePath, Root("data/records.txt").c_str());
    // The first global path is left empty on purpose: the search has to skip it and go on to the
    // next ones, not stop there.
    SetGlobalPath(0, "");
    SetGlobalPath(1, Root("g1"));
    SetGlobalPath(2, Root("g2"));
    boost::filesystem::create_directories(Root("def"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : c.files)
            MakeFile(file);
        const Resolution r = Resolve(c.value, Root("def"));
        EXPECT_EQ(r.found, c.expected.empty() ? 0 : 1);
        // A value that is not found comes back as the resolved path unchanged, so the path alone
        // does not tell success. The list keeps such a value with an empty path.
        EXPECT_EQ(r.resolved, c.expected.empty() ? c.value : Root(c.expected));
        EXPECT_EQ(Listed(c.value), c.expected.empty() ? "" : Root(c.expected));
    }
}

TEST_F(AssetResolver, SwitchedOffPlacesAndLinksToFoldersAreNotSearched) {
    MakeFile("doc/sub/a.jpg");
    MakeFile("elsewhere/b.jpg");
    // The link lies inside the document folder, so following it would be the one way to reach
    // b.jpg.
    boost::filesystem::create_directory_symlink(Root("elsewhere"), Root("doc/link"));
    gMergePrefs.searchSubfolders = 0;
    EXPECT_EQ(Resolve("a.jpg").found, 0);
    gMergePrefs.searchSubfolders = 1;
    EXPECT_EQ(Resolve("b.jpg").found, 0) << "a link to a folder is not followed";
    gMergePrefs.searchDocumentFolder = 0;
    // Tracking is off here because the first call of this test listed a.jpg as missing, and that
    // entry would answer in place of a search.
    EXPECT_EQ(Resolve("a.jpg", "", 0, 0).found, 0);
}

TEST_F(AssetResolver, DotSlashValuesAreRewrittenAndKeepTheirKey) {
    MakeFile("doc/images/a.jpg");
    const Resolution r = Resolve("./images/a.jpg");
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.kind, kAssetGenericFile);
    EXPECT_EQ(r.value, Root("doc/images/a.jpg"));
    EXPECT_EQ(r.resolved, Root("doc/images/a.jpg"));
    EXPECT_EQ(Listed("./images/a.jpg"), Root("doc/images/a.jpg"));
    // The list is keyed by the value as it came in, not by the rewritten buffer. A later
    // "./images/a.jpg" therefore hits its entry, while the absolute path has none.
    EXPECT_EQ(Listed(Root("doc/images/a.jpg")), "(not listed)");

    MakeFile("template/images/b.indd");
    // A set working document marks a merge in progress, and "./" then counts from the template's
    // folder. The template file itself is not created here: its path alone supplies the folder.
    gMergeState.workingDocument = GetUIDRef(fDocument);
    gMergeState.templateFile = IDFile(Root("template/job.dtpdoc"));
    const Resolution merged = Resolve("./images/b.indd");
    gMergeState.workingDocument = UIDRef();
    EXPECT_EQ(merged.resolved, Root("template/images/b.indd")) << "beside the template while a merge builds";
    EXPECT_EQ(merged.kind, kAssetGroupPicture);
}

TEST_F(AssetResolver, AbsoluteValuesAreTestedOnDiskOnlyAndNeverSearched) {
    // A file of the same name waits in the document folder, so a search by file name would find it
    // and give the wrong answer.
    MakeFile("doc/a.jpg");
    const Resolution missing = Resolve(Root("nowhere/a.jpg"));
    EXPECT_EQ(missing.found, 0);
    EXPECT_EQ(missing.resolved, Root("nowhere/a.jpg"));
    EXPECT_EQ(Listed(Root("nowhere/a.jpg")), "");
    EXPECT_EQ(Resolve("C:\\pics\\a.jpg").found, 0) << "a drive-letter path is absolute too";

    MakeFile("nowhere/a.jpg");
    EXPECT_EQ(Resolve(Root("nowhere/a.jpg")).found, 1) << "tested at every call, unlike relative values";
}

TEST_F(AssetResolver, AMissingRelativeValueIsNotSearchedAgainWhileListed) {
    EXPECT_EQ(Resolve("late.jpg").found, 0);
    MakeFile("doc/late.jpg");
    // An entry answers in both directions and for any case of the value: "late.jpg" stays missing
    // after the file appears, and further down stays found after the file is removed. A change on
    // disk shows only after ClearAssetList or with tracking off.
    EXPECT_EQ(Resolve("LATE.jpg").found, 0) << "answered from the list";
    EXPECT_EQ(Resolve("late.jpg", "", 0, 0).found, 1) << "without tracking the list is not asked";
    ClearAssetList();
    EXPECT_EQ(Resolve("late.jpg").found, 1);
    std::remove(Root("doc/late.jpg").c_str());
    EXPECT_EQ(Resolve("late.jpg").found, 1) << "a listed path is not checked again";
}

TEST_F(AssetResolver, AMasterSpreadNameResolvesOnlyWhenAllowed) {
    EXPECT_EQ(Resolve("A-Master").found, 0);
    // The first attempt listed "A-Master" as missing. Without clearing, that entry would answer
    // the next call before the master spreads are looked at.
    ClearAssetList();
    const Resolution r = Resolve("A-Master", "", 1);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.kind, kAssetMasterSpread);
    EXPECT_EQ(r.resolved, "A-Master");
    EXPECT_EQ(Listed("A-Master"), "A-Master");
    ClearAssetList();
    MakeFile("doc/A-Master");
    EXPECT_EQ(Resolve("A-Master", "", 1).kind, kAssetGenericFile) << "a file comes first";
}

TEST_F(AssetResolver, TheCatalogModeNeitherListsNorConsults) {
    // With listing on, the first call would make the second one answer "missing", as in the test
    // of missing relative values. Here the second call finds the new file and the list has no
    // entry 0.
    gOperatingMode = 1;
    EXPECT_EQ(Resolve("x.jpg").found, 0);
    MakeFile("doc/x.jpg");
    EXPECT_EQ(Resolve("x.jpg").found, 1);
    EXPECT_EQ(GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(AssetResolver, PathsThatWouldNotFitAreNotFoundAndNeverCut) {
    // The rewrite would pass 1023 bytes: the value stays as it was and is listed missing.
    const std::string longValue = "./" + std::string(1023 - Root("doc").size(), 'x');
    // The value must fit by itself, so that the refusal can only come from the rewrite. For a
    // folder of D bytes the name has 1023 - D letters, and folder, slash and name make D + 1 +
    // 1023 - D = 1024 bytes, one more than 1023.
    ASSERT_LT(longValue.size(), static_cast<size_t>(kAssetPathSize));
    const Resolution r = Resolve(longValue);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.value, longValue);
    EXPECT_EQ(Listed(longValue), "");

    // A folder whose files' paths would not fit yields nothing.
    std::string deep = "doc";
    // Each round adds 101 bytes, a slash and 100 letters. The length is spread over several
    // folders because file systems limit a single name, commonly to 255 bytes.
    while (Root(deep).size() < 1010)
        deep += "/" + std::string(100, 'd');
    MakeFile(deep + "/p.jpg");
    EXPECT_EQ(Resolve("p.jpg").found, 0);
}

TEST_F(AssetResolver, ADocumentNeverSavedHasNoFolderForDotSlashValues) {
    IDocument* unsaved = host::NewDocument(host::NewDocumentSettings());
    MakeFile("doc/images/a.jpg");
    // Starts as "x" so that the empty result is seen to be written and not just left over.
    char folder[kAssetPathSize] = "x";
    GetDocumentFolderPath(GetDataBase(unsaved), folder, sizeof folder);
    EXPECT_STREQ(folder, "");
    // The file exists beside the fixture's saved document. Resolving in the unsaved one must not
    // pick it up, and the value must stay unrewritten, as there is no folder to put in front.
    fResolveIn = GetDataBase(unsaved);
    const Resolution r = Resolve("./images/a.jpg");
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.value, "./images/a.jpg");
    EXPECT_EQ(Listed("./images/a.jpg"), "");
}

TEST_F(AssetResolver, ValuesOfAnyBytesResolveOrAreNotFound) {
    MakeFile("doc/K\xC3\xB6ln.jpg");
    fResolveIn = nullptr;
    EXPECT_EQ(Resolve("K\xF6ln.jpg", "", 0, 1, 0).found, 0) << "no database: no document folder";
    fResolveIn = fDataBase;
    // Tracking is off because the call without a database has just listed this name as missing.
    EXPECT_EQ(Resolve("K\xF6ln.jpg", "", 0, 0, 0).found, 1) << "platform bytes are converted";
    const std::vector<std::string> hostile = {
        "\xFF\xFE",
        "../../etc/passwd",
        "..",
        "./",
        ".",
        "/",
        "a\x01\x02",
        "http",
        "https:",
        "http://",
        "C:",
        "C:\\",
        "\xC3",
        "./\xFF/\x80",
        std::string(1023, '/'),
        std::string(1023, 'a'),
        "ftp://x/y.png",
    };
    // No outcome is compared here: the point is that each value gets through with return value 0,
    // which Resolve checks. The first pass is tracked UTF-8, the second untracked platform bytes
    // with master spreads allowed.
    for (const std::string& value : hostile) {
        SCOPED_TRACE(value.substr(0, 40));
        Resolve(value);
        Resolve(value, "", 1, 0, 0);
    }
    // A buffer without an end within its size is left alone.
    char unterminated[kAssetPathSize];
    std::memset(unterminated, 'a', sizeof unterminated);
    char resolved[kAssetPathSize] = {};
    uint8 found = 7;
    EXPECT_EQ(ResolveAssetFile(fDataBase, unterminated, 1, "", 0, 0, 1, 0, 1, resolved, &found, nullptr,
                               nullptr, nullptr, 0),
              0);
    // The same call with an earlier error of 5 returns 5, where 0 gave 0 above: the unreadable
    // value adds no error of its own.
    EXPECT_EQ(ResolveAssetFile(fDataBase, unterminated, 1, "", 0, 0, 1, 0, 1, resolved, &found, nullptr,
                               nullptr, nullptr, 5),
              5);
}

TEST_F(AssetResolver, FindFileInFolderTreeTellsAnUnlistableFolder) {
    IDFile file;
    int16 found = 1;
    // A folder that does not exist is an error only with 1 as the third argument, the search
    // through subfolders. With 0 the same folder merely has no such file. In both cases found is
    // 0, so the return value makes the difference.
    EXPECT_EQ(FindFileInFolderTree(PMString("a.jpg"), Root("none").c_str(), 1, &file, &found), -1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(FindFileInFolderTree(PMString("a.jpg"), Root("none").c_str(), 0, &file, &found), 0);
    MakeFile("t/x/sub/a.jpg");
    // The name may itself hold a path, which is tried below each folder visited: t/sub/a.jpg does
    // not exist, t/x/sub/a.jpg does.
    EXPECT_EQ(FindFileInFolderTree(PMString("sub/a.jpg"), Root("t").c_str(), 1, &file, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(file.GetPath(), Root("t/x/sub/a.jpg"));
}
