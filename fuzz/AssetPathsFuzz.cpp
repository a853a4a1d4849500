// Link values of picture, PDF and barcode links turned into the paths of files on disk, as the merge
// resolves them: absolute, "./" relative to the document, bare names looked for in a folder tree (with a
// link that leads back up, which the search must not follow), master spread names and URLs (no download
// module answers here). The first byte configures the call:
//   bit 0: the value is UTF-8; bit 1: search the folder's subfolders; bit 2: a master spread may answer;
//   bit 3: record the value in the asset list; bit 4: a barcode; bits 5-6: URLs ignored, tested, fetched;
//   bit 7: the document's folder is searched too;
// the rest is the value. A value that is found names an existing file (not a folder) whose path fits its
// buffer; a bare name is found only under a folder searched, by its own last part; the asset list
// answers a value the second time as the search did the first; the value buffer keeps its end; and the
// local name of a URL is one file name that fits a folder.
#include "FuzzHost.h"

#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/LVTRAssetResolver.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace fs = boost::filesystem;

namespace {
void Check(bool holds) {
    if (!holds)
        std::abort();
}

struct Scene {
    std::string assets;
    std::string documentFolder;
    IDataBase* database = nullptr;
};

void MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path.string()) << path.filename().string();
}

// A folder tree of assets, and a saved document whose folder holds pictures of its own.
const Scene& TheScene() {
    static Scene scene;
    if (scene.database)
        return scene;
    const fs::path root = fs::path(FuzzScratchFolder()) / "asset_paths";
    scene.assets = (root / "assets").string();
    scene.documentFolder = (root / "job").string();
    for (const char* file :
         {"a.png", "sub/b.pdf", "sub/deeper/c.jpg", "sub/Z\xC3\xBCrich 1.tif", "zz/a.png", "group.indd"})
        MakeFile(fs::path(scene.assets) / file);
    fs::create_directories(fs::path(scene.assets) / "folder.png");
    fs::create_symlink("..", fs::path(scene.assets) / "sub" / "up");
    fs::create_symlink("a.png", fs::path(scene.assets) / "link.png");
    MakeFile(fs::path(scene.documentFolder) / "d.png");
    MakeFile(fs::path(scene.documentFolder) / "pictures" / "e.png");
    host::NewDocumentSettings settings;
    settings.name = PMString("Assets", PMString::kNoTranslate);
    settings.window = false;
    IDocument* document = host::DocumentFile::New(settings);
    std::string problem;
    Check(document && host::DocumentFile::SaveAs(document, IDFile(scene.documentFolder + "/job.dtpdoc"),
                                                 &problem) == kSuccess);
    scene.database = GetDataBase(document);
    // Closed before the host's own state goes at exit, which was made after the host started.
    static IDocument* const kept = document;
    std::atexit([] { host::DocumentFile::Close(kept); });
    return scene;
}

bool Terminated(const char* buffer) {
    return std::memchr(buffer, '\0', kAssetPathSize) != nullptr;
}

bool Under(const std::string& path, const std::string& folder) {
    return path.compare(0, folder.size() + 1, folder + "/") == 0;
}

struct Resolution {
    int16 status = 0;
    uint8 found = 0;
    int32 kind = -1;
    std::string resolved;
};

Resolution Resolve(const Scene& scene, const std::string& value, uint8 options, int16 httpMode) {
    char buffer[kAssetPathSize] = {};
    std::memcpy(buffer, value.data(), std::min<size_t>(value.size(), kAssetPathSize));
    // A value that fills its buffer without an end is one the resolver must not read past.
    const bool ended = Terminated(buffer);
    char resolved[kAssetPathSize];
    std::memset(resolved, 'x', sizeof resolved);
    Resolution result;
    int32 entry = -1;
    AssetFetchInfo fetch;
    result.status =
        ResolveAssetFile(scene.database, buffer, options & 1, scene.assets.c_str(), (options >> 1) & 1,
                         (options >> 2) & 1, (options >> 3) & 1, (options >> 4) & 1, httpMode, resolved,
                         &result.found, &result.kind, &fetch, &entry, 0);
    Check(!ended || Terminated(buffer));
    if (result.found) {
        Check(Terminated(resolved));
        result.resolved = resolved;
    }
    return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kAssetPathSize + 1)
        return 0;
    const Scene& scene = TheScene();
    const uint8 options = data[0];
    const int16 httpModes[] = {kHttpModeIgnoreUrls, kHttpModeTestUrls, kHttpModeFetchUrls, kHttpModeTestUrls};
    const int16 httpMode = httpModes[(options >> 5) & 3];
    const std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
    gOperatingMode = 0;
    gMergePrefs.searchDocumentFolder = (options >> 7) & 1;
    gMergePrefs.searchDataFileFolder = 0;
    gMergePrefs.searchSubfolders = 1;
    for (auto& path : gMergePrefs.globalSearchPaths)
        path[0] = '\0';
    gCurrentDataFilePath[0] = '\0';
    ClearAssetList();

    const Resolution first = Resolve(scene, value, options, httpMode);
    Check(first.status == 0);
    const std::string raw(value.c_str(),
                          strnlen(value.c_str(), std::min<size_t>(value.size(), kAssetPathSize)));
    if (first.found && first.kind != kAssetMasterSpread) {
        boost::system::error_code error;
        Check(fs::is_regular_file(first.resolved, error));
        // A URL is never found here: no module fetches it.
        const bool bare = (options & 1) && !raw.empty() && raw[0] != '/' && raw.compare(0, 2, "./") != 0 &&
                          !IsDriveLetterPath(raw.c_str(), nullptr);
        if (bare) {
            const std::string name = raw.substr(raw.rfind('/') + 1);
            Check(first.resolved.size() > name.size() &&
                  first.resolved.compare(first.resolved.size() - name.size() - 1, std::string::npos,
                                         "/" + name) == 0);
            Check(Under(first.resolved, scene.assets) || Under(first.resolved, scene.documentFolder));
        }
    }
    if (options & 8) {
        const Resolution again = Resolve(scene, value, options, httpMode);
        Check(again.status == 0 && again.found == first.found && again.resolved == first.resolved);
    }
    ClearAssetList();

    const std::string name = MakeHttpAssetFileName(value);
    Check(name.size() >= 17 && name.size() <= 255 && name != "." && name != "..");
    for (const char c : name)
        Check(c != '/' && c != '\\' && c != '\0' && static_cast<uint8>(c) >= 0x20);
    host::UIScript::Reset();
    return 0;
}
