/*
 * Turns a link value into a local path, or reports that it has none. ResolveAssetFile first offers
 * the value to ResolveHttpAsset, which answers URLs through DownloadHttpAsset; the rest is taken
 * as a "./" path, an absolute path or a name to look for in the folders of SearchPlaces, and last
 * as a master spread's name. With tracking on, outcomes go to the asset list, which then answers
 * repeated URLs and relative values. Functions that take a status return a nonzero one before
 * doing any work. The last two functions replace a caller's heap block, with a barcode picture's
 * path or with text joined from a module's parts.
 */
#include "walkers/assets/LVTRAssetResolver.h"

#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRModuleCall.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWTextConversions.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/PictureBaseFolder.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace fs = boost::filesystem;

namespace {
// One byte of the buffer is kept for the terminating zero, so a path of 1023 bytes fits and one of
// 1024 does not.
constexpr size_t kMaxPathLength = kAssetPathSize - 1;
// Covers the readable stem and the extension together. The "-" and 16 hash digits come on top, so
// a name has at most 217 bytes, under the 255 that common file systems allow.
constexpr size_t kHttpAssetReadableNameLength = 200;
// A longer tail after the last "." is no extension worth keeping apart from the hash.
constexpr size_t kHttpAssetMaxExtensionLength = 16;
constexpr int32 kDataFetchSelector = 1320;

bool Fits(const std::string& path) {
    return path.size() <= kMaxPathLength;
}

// Only for a text that Fits.
void CopyPath(char* destination, const std::string& path) {
    std::memcpy(destination, path.data(), path.size());
    destination[path.size()] = '\0';
}

PMString ValueAsPMString(const std::string& bytes, int16 encoding) {
    PMString text("", PMString::kNoTranslate);
    if (encoding == 1)
        TLWUTF8StringToPMString(bytes, text);
    else
        text = PMString(bytes.c_str(), PMString::kNoTranslate);
    return text;
}

// The file layer is given UTF-8 paths, so a value in the platform's encoding takes the way through
// a host string; UTF-8 bytes pass unchanged.
std::string ValueAsUTF8(const std::string& bytes, int16 encoding) {
    return encoding == 1 ? bytes : ValueAsPMString(bytes, encoding).GetUTF8String();
}

int32 ListedKindFor(uint8 isBarcode) {
    return isBarcode ? kAssetBarcode : kAssetGenericFile;
}

// A value not found is listed once, with an empty path, so that it is not looked for again.
void ListMissing(const char* raw, int16 valueEncoding, uint8 isBarcode, int32* entryIndex) {
    // AddAsset would overwrite the path of an entry already listed with the empty one, so it runs
    // for new names only. For a listed name FindAsset has already filled entryIndex.
    if (!FindAsset(raw, nullptr, valueEncoding, nullptr, nullptr, entryIndex))
        AddAsset(raw, "", valueEncoding, ListedKindFor(isBarcode), nullptr, entryIndex);
}

// Called on success only. After a failed lookup *kind still holds what the caller put there, so it
// means something only when *found is 1.
void SetFound(uint8* found, int32* kind, int32 foundKind) {
    if (found)
        *found = 1;
    if (kind)
        *kind = foundKind;
}

IDocument* QueryDocumentOf(IDataBase* database) {
    if (!database)
        return nullptr;
    // Instantiate hands back a counted reference, which the caller has to release; the callers
    // here do so by holding it in an InterfacePtr.
    return static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT));
}

// A field filled to its last byte without a terminating zero is read to its end and no further.
std::string CStringField(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// The places of a relative value, most likely first; empty folders are left out.
struct SearchPlace {
    std::string folder;
    uint8 recursive;
};

// The order of the add calls decides which of several files of the same name wins. The caller's
// folder brings its own recursive flag; the other places follow the searchSubfolders preference.
std::vector<SearchPlace> SearchPlaces(IDataBase* database, const char* folder, uint8 folderRecursive) {
    std::vector<SearchPlace> places;
    const uint8 subfolders = gMergePrefs.searchSubfolders ? 1 : 0;
    // Takes the path as a string of its own, so a place outlives the local buffers it was read
    // from.
    auto add = [&places](std::string path, uint8 recursive) {
        if (!path.empty())
            places.push_back({std::move(path), recursive});
    };
    if (gMergePrefs.searchDocumentFolder) {
        char base[kAssetPathSize];
        GetBaseFolderForPicturePaths(database, base, sizeof base);
        add(base, subfolders);
    }
    if (gMergePrefs.searchDataFileFolder) {
        const std::string dataFile = CStringField(gCurrentDataFilePath, sizeof gCurrentDataFilePath);
        char dataFolder[kAssetPathSize];
        char dataName[kAssetPathSize];
        SplitCStringPath(dataFile.c_str(), dataFolder, sizeof dataFolder, dataName, sizeof dataName, "/");
        add(dataFolder, subfolders);
    }
    add(CStringField(folder, kAssetPathSize), folderRecursive);
    for (const auto& path : gMergePrefs.globalSearchPaths)
        add(CStringField(path, sizeof path), subfolders);
    return places;
}

// Steps 5 to 7 for a value that names one file: it is there, or it is missing; never searched.
void ResolveAbsoluteValue(bool usable, const std::string& raw, const std::string& diskPath,
                          int16 valueEncoding, uint8 track, uint8 isBarcode, char* resolvedPath, uint8* found,
                          int32* kind, int32* entryIndex) {
    // The raw value is the name in the list, while diskPath is its UTF-8 form for the file layer.
    // On failure resolvedPath keeps the text the caller put there before the call.
    if (usable && Fits(diskPath) && TLWFileExists(diskPath.c_str())) {
        CopyPath(resolvedPath, diskPath);
        // Classifies the copied path, so the copy has to come first.
        const int32 fileKind = ClassifyAssetFile(resolvedPath, isBarcode);
        SetFound(found, kind, fileKind);
        if (track)
            AddAsset(raw.c_str(), resolvedPath, valueEncoding, fileKind, nullptr, entryIndex);
        return;
    }
    if (track)
        ListMissing(raw.c_str(), valueEncoding, isBarcode, entryIndex);
}

// The URL with every byte that a file name cannot hold, or should not, as "-". Bytes that are not
// well-formed UTF-8 arrive as U+FFFD from the host string's decoding, and go the same way.
std::string ReadableHttpAssetName(const std::string& url) {
    static const char kReplaced[] = ":/\\*?\"<>|";
    static const std::string kReplacementCharacter = "\xEF\xBF\xBD";
    PMString text("", PMString::kNoTranslate);
    TLWUTF8StringToPMString(url, text);
    const std::string wellFormed = text.GetUTF8String();
    std::string name;
    name.reserve(wellFormed.size());
    for (size_t at = 0; at < wellFormed.size(); ++at) {
        const uint8 byte = static_cast<uint8>(wellFormed[at]);
        if (wellFormed.compare(at, kReplacementCharacter.size(), kReplacementCharacter) == 0) {
            name += '-';
            // U+FFFD has three bytes. Two are skipped here and the third by the loop's own step,
            // so the character yields a single "-".
            at += kReplacementCharacter.size() - 1;
        } else if (byte < 0x20 || byte == 0x7F || (byte < 0x80 && std::strchr(kReplaced, byte))) {
            name += '-';
        } else {
            name += static_cast<char>(byte);
        }
    }
    return name;
}

// Back from `length` to the start of a character, so that a cut never splits one.
size_t CharacterBoundary(const std::string& text, size_t length) {
    // In UTF-8 the bytes after a character's first have 10 as their top bits. For the bytes 61 C3
    // A9, a cut at 2 would split the second character and moves back to 1; a cut at 1 stays.
    while (length > 0 && length < text.size() && (static_cast<uint8>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

// The result is part of the names of files already downloaded. With another constant, or the two
// steps in the loop swapped, those files would no longer be recognised and would be fetched again.
// The multiplication wraps modulo 2 to the 64th, as unsigned arithmetic does.
uint64 HashBytes(const std::string& bytes) {
    uint64 hash = 0xCBF29CE484222325ull; // 64-bit FNV-1a: the same on every machine
    for (const char c : bytes) {
        hash ^= static_cast<uint8>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Sets *found to 1 on a hit but does not clear it on a miss; FindFileInFolderTree clears it once
// before its first probe. A path too long for the buffers counts as not there.
bool ProbeFile(const std::string& folder, const std::string& name, IDFile* file, int16* found) {
    std::string candidate = folder;
    if (candidate.empty() || candidate.back() != '/')
        candidate += '/';
    candidate += name;
    if (!Fits(candidate) || !TLWFileExists(candidate.c_str()))
        return false;
    if (file)
        file->SetPath(candidate);
    if (found)
        *found = 1;
    return true;
}

// The folders directly inside `folder`, in bytewise name order, links to folders left out; false when
// the folder cannot be listed.
bool ListSubfolders(const std::string& folder, std::vector<std::string>* subfolders) {
    boost::system::error_code error;
    // With an error code given, a folder that cannot be opened is reported through it instead of
    // by an exception.
    fs::directory_iterator entry(fs::path(folder), error);
    if (error)
        return false;
    for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
        // An error midway ends the listing, and the folders gathered so far are still searched.
        if (error)
            break;
        boost::system::error_code statusError;
        // symlink_status looks at the link itself, not at its target. Following links could lead
        // SearchBelow round in a circle.
        const fs::file_status status = entry->symlink_status(statusError);
        if (!statusError && status.type() == fs::directory_file)
            subfolders->push_back(entry->path().string());
    }
    // The iterator's order is unspecified; sorting makes the same tree give the same hit on each
    // run.
    std::sort(subfolders->begin(), subfolders->end());
    return true;
}

// Depth first: a subfolder is probed and then searched to its bottom before its next sibling, so a
// file in "A/x" wins over one in "B". The folder passed in is not probed itself, which its caller
// has done. A folder that cannot be listed counts as holding no match.
bool SearchBelow(const std::string& folder, const std::string& name, IDFile* file, int16* found) {
    std::vector<std::string> subfolders;
    if (!ListSubfolders(folder, &subfolders))
        return false;
    for (const std::string& subfolder : subfolders)
        if (ProbeFile(subfolder, name, file, found) || SearchBelow(subfolder, name, file, found))
            return true;
    return false;
}
} // namespace

// Returns 0 for a value that was not found as well, so success has to be read from *found. In that
// case resolvedPath holds the value's own text. The value buffer is written to in one case, a "./"
// value whose joined path fits; it must therefore have room for kAssetPathSize bytes.
int16 ResolveAssetFile(IDataBase* database, char* value, int16 valueEncoding, const char* folder,
                       uint8 folderRecursive, uint8 allowMasterSpread, uint8 track, uint8 isBarcode,
                       int16 httpMode, char* resolvedPath, uint8* found, int32* kind,
                       AssetFetchInfo* fetchInfo, int32* entryIndex, int16 status) {
    if (status != 0)
        return status;
    if (!value || !folder || !resolvedPath)
        return 0;
    const size_t length = strnlen(value, kAssetPathSize);
    // A value that fills its buffer without an end is not read past it.
    if (length == 0 || length > kMaxPathLength)
        return 0;
    if (found)
        *found = 0;
    // In operating mode 1 the list is neither read nor written: repeated values are searched for
    // anew, and *entryIndex is not set.
    track = track && gOperatingMode != 1 ? 1 : 0;

    uint8 handled = 0;
    // Has to come before the path tests, which would take a URL for a path or a file name. When
    // httpMode is kHttpModeIgnoreUrls, handled stays 0 and the URL goes on as an ordinary value.
    status = ResolveHttpAsset(database, value, valueEncoding, track, httpMode, resolvedPath, found, kind,
                              fetchInfo, entryIndex, &handled, status);
    if (status != 0 || handled)
        return status;

    const std::string raw(value, length);
    if (raw.compare(0, 2, "./") == 0) {
        char base[kAssetPathSize];
        GetBaseFolderForPicturePaths(database, base, sizeof base);
        // Dropping the "." keeps the slash: with the base "/jobs", "./pic/a.jpg" becomes
        // "/jobs/pic/a.jpg".
        const std::string rewritten = base + raw.substr(1);
        const bool usable = *base && Fits(rewritten);
        if (usable)
            CopyPath(value, rewritten);
        CopyPath(resolvedPath, usable ? rewritten : raw);
        // raw, not the rewritten value, is passed as the list name, so the entry carries the text
        // the link gave.
        ResolveAbsoluteValue(usable, raw, base + ValueAsUTF8(raw.substr(1), valueEncoding), valueEncoding,
                             track, isBarcode, resolvedPath, found, kind, entryIndex);
        return 0;
    }
    // The default answer, replaced on a hit. It fits, because the length was checked above.
    CopyPath(resolvedPath, raw);
    if (raw[0] == '/' || IsDriveLetterPath(value, nullptr)) {
        ResolveAbsoluteValue(true, raw, ValueAsUTF8(raw, valueEncoding), valueEncoding, track, isBarcode,
                             resolvedPath, found, kind, entryIndex);
        return 0;
    }

    const size_t slash = raw.rfind('/');
    // The folder part of a relative value is dropped for the search: "old/pics/a.jpg" is looked
    // for as "a.jpg". The list still uses the whole value, so "old/a.jpg" and "new/a.jpg" are
    // separate entries.
    const std::string fileName = slash == std::string::npos ? raw : raw.substr(slash + 1);
    if (track) {
        char listedPath[kAssetPathSize];
        int32 listedKind = kAssetGenericFile;
        if (FindAsset(raw.c_str(), listedPath, valueEncoding, &listedKind, nullptr, entryIndex)) {
            // A listed value ends the search either way. With an empty path *found stays 0;
            // otherwise the listed kind is the answer, whatever isBarcode says now.
            if (*listedPath) {
                TLWCopyTextToCString(resolvedPath, kAssetPathSize, listedPath, std::strlen(listedPath));
                SetFound(found, kind, listedKind);
            }
            return 0;
        }
    }

    const PMString name = ValueAsPMString(fileName, valueEncoding);
    for (const SearchPlace& place : SearchPlaces(database, folder, folderRecursive)) {
        IDFile file;
        int16 hit = 0;
        // The return value is passed over on purpose of the loop: a place that cannot be listed
        // gives no hit, and the next one is tried.
        FindFileInFolderTree(name, place.folder.c_str(), place.recursive, &file, &hit);
        if (!hit)
            continue;
        // ProbeFile accepts only paths that fit, so this copy stays within the buffer.
        CopyPath(resolvedPath, file.GetPath());
        const int32 fileKind = ClassifyAssetFile(resolvedPath, isBarcode);
        SetFound(found, kind, fileKind);
        if (track)
            AddAsset(raw.c_str(), resolvedPath, valueEncoding, fileKind, nullptr, entryIndex);
        return 0;
    }

    // Comes after the folders, so a file of the same name wins over a master spread.
    if (allowMasterSpread && database) {
        InterfacePtr<IDocument> document(QueryDocumentOf(database));
        if (document && FindMasterSpreadByName(document.get(), fileName.c_str(), nullptr)) {
            // The answer is the name without its folder part, in the value's encoding, while the
            // list gets the same name as UTF-8.
            CopyPath(resolvedPath, fileName);
            SetFound(found, kind, kAssetMasterSpread);
            if (track)
                AddAsset(raw.c_str(), ValueAsUTF8(fileName, valueEncoding).c_str(), valueEncoding,
                         kAssetMasterSpread, nullptr, entryIndex);
            return 0;
        }
    }
    if (track)
        ListMissing(raw.c_str(), valueEncoding, isBarcode, entryIndex);
    return 0;
}

// *handled becomes 1 for a URL even when nothing was obtained, so that ResolveAssetFile does not
// go on to search folders for it. *found is set on success but not cleared here; the caller does
// that beforehand.
int16 ResolveHttpAsset(IDataBase* database, const char* value, int16 valueEncoding, uint8 track,
                       int16 httpMode, char* resolvedPath, uint8* found, int32* kind,
                       AssetFetchInfo* fetchInfo, int32* entryIndex, uint8* handled, int16 status) {
    if (handled)
        *handled = 0;
    if (status != 0)
        return status;
    if (!value || !resolvedPath || httpMode == kHttpModeIgnoreUrls)
        return 0;
    const std::string raw(value, strnlen(value, kAssetPathSize));
    const PMString text = ValueAsPMString(raw, valueEncoding);
    if (!IsHttpAssetPath(text))
        return 0;
    const std::string url = text.GetUTF8String();

    // Stays empty unless a local file can be named; the test at the end takes that as the sign of
    // success.
    char obtained[kAssetPathSize] = "";
    int32 listedKind = kAssetGenericFile;
    char listedPath[kAssetPathSize];
    if (track && FindAsset(raw.c_str(), listedPath, valueEncoding, &listedKind, nullptr, entryIndex)) {
        // Passing 1 for alreadyPresent makes this a mere copy of the listed path, without a
        // transfer and without writing fetchInfo. A URL listed with an empty path is not tried
        // again.
        if (*listedPath)
            DownloadHttpAsset(url, IDFile(listedPath), 1, httpMode, obtained, fetchInfo, 0);
    } else {
        listedKind = kAssetGenericFile;
        char base[kAssetPathSize];
        GetBaseFolderForPicturePaths(database, base, sizeof base);
        IDFile target(base);
        target.Append(kHttpAssetsFolderName);
        // The name depends on the URL alone, so a file fetched in an earlier run is found under it
        // and used without a new transfer.
        target.Append(MakeHttpAssetFileName(url));
        // Without a base folder, or with a path too long, nothing is fetched and the URL is listed
        // with an empty path.
        const bool usable = *base && Fits(target.GetPath());
        if (usable) {
            status = DownloadHttpAsset(url, target, TLWFileExists(target.GetPath().c_str()) ? 1 : 0, httpMode,
                                       obtained, fetchInfo, status);
            if (status != 0)
                return status;
        }
        // Failures are listed too. In test mode a URL that answers 200 still gets an empty path
        // unless its file was already there; the outcome is then in the fetch record.
        if (track)
            AddAsset(raw.c_str(), obtained, valueEncoding, kAssetGenericFile, usable ? fetchInfo : nullptr,
                     entryIndex);
    }
    if (*obtained) {
        CopyPath(resolvedPath, obtained);
        SetFound(found, kind, listedKind);
    }
    if (handled)
        *handled = 1;
    return 0;
}

// A failed transfer also returns 0. The outcome is in fetchInfo, and resolvedPath is written only
// when the file is there to use.
int16 DownloadHttpAsset(const std::string& url, const IDFile& target, uint8 alreadyPresent, int16 httpMode,
                        char* resolvedPath, AssetFetchInfo* fetchInfo, int16 status) {
    if (status != 0)
        return status;
    const std::string& targetPath = target.GetPath();
    const bool keepsPath = resolvedPath && Fits(targetPath);
    if (alreadyPresent) {
        if (keepsPath)
            CopyPath(resolvedPath, targetPath);
        return 0;
    }
    if (httpMode != kHttpModeTestUrls) {
        IDFile folder;
        if (target.GetParent(&folder))
            FileUtils::CreateFolderIfNeeded(folder, kTrue);
    }
    // The encoded form serves the request alone; the file name was made from the URL as given.
    std::string encodedUrl;
    EncodeUrlSpaces(url.data(), static_cast<int32>(url.size()), &encodedUrl);

    ModuleResultRecord result;
    ZeroModuleRecord(&result);
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    const int32 transferMode =
        httpMode != kHttpModeTestUrls ? kDownloadTransferModeKeep : kDownloadTransferModeTest;
    int32 transferError = 0;
    std::string errorText;
    int32 httpStatus = 0;
    // The slots hold addresses of these locals, which therefore have to live until the call
    // returns. The first three carry the request; the error, its text and the status are read back
    // afterwards, and their zeros are what remains if nobody answers.
    SetModuleSlot(data.slots, kDownloadSlotUrl, &encodedUrl);
    SetModuleSlot(data.slots, kDownloadSlotTargetPath, const_cast<std::string*>(&targetPath));
    SetModuleSlot(data.slots, kDownloadSlotTransferMode, const_cast<int32*>(&transferMode));
    SetModuleSlot(data.slots, kDownloadSlotTransferError, &transferError);
    SetModuleSlot(data.slots, kDownloadSlotErrorText, &errorText);
    SetModuleSlot(data.slots, kDownloadSlotHttpStatus, &httpStatus);
    CallModuleForStatus(kCommonServicesModuleCode, kModuleFailed, kDownloadAssetSelector, &result, &data);

    // Without the caller's record the outcome still decides whether the file stays.
    AssetFetchInfo outcome;
    AssetFetchInfo& info = fetchInfo ? *fetchInfo : outcome;
    // Tested before the HTTP status, so that a transfer error reported together with status 200
    // still counts as a failure and the target is deleted.
    if (transferError != 0) {
        TLWDeleteFile(targetPath.c_str(), nullptr, noErr);
        info.message = PMString("cURL ERROR: ", PMString::kNoTranslate);
        info.message.AppendNumber(transferError);
        info.message.Append(PMString(" - ", PMString::kNoTranslate));
        PMString text("", PMString::kNoTranslate);
        TLWUTF8StringToPMString(errorText, text);
        info.message.Append(text);
        // Transfer errors and HTTP statuses share this field; the beginning of the message tells
        // which of the two a number is.
        info.code = transferError;
    } else if (httpStatus != kAssetFetchedOK) {
        // An absent module answers nothing, which lands here as status 0.
        TLWDeleteFile(targetPath.c_str(), nullptr, noErr);
        // Nothing but 200 passes: a 204 ends here as "Error 204", with the target deleted.
        info.message = PMString("HTTP STATUS: Error ", PMString::kNoTranslate);
        info.message.AppendNumber(httpStatus);
        info.code = httpStatus;
    } else {
        if (httpMode != kHttpModeTestUrls && keepsPath)
            CopyPath(resolvedPath, targetPath);
        info.message = PMString("HTTP STATUS: OK", PMString::kNoTranslate);
        info.code = kAssetFetchedOK;
    }
    // Set after a failure as well, so the record names the file that was to be written.
    info.file = target;
    return 0;
}

std::string MakeHttpAssetFileName(const std::string& url) {
    const std::string readable = ReadableHttpAssetName(url);
    std::string extension;
    const size_t dot = readable.rfind('.');
    // The length counts the dot, so ".jpg" is 4 and a lone dot at the end, 1, is refused. In
    // "x.php?id=12345678901234" the tail has 22 bytes, over the limit of 16, and stays in the
    // stem.
    if (dot != std::string::npos && dot > 0 && readable.size() - dot > 1 &&
        readable.size() - dot <= kHttpAssetMaxExtensionLength)
        extension = readable.substr(dot);
    std::string stem = readable.substr(0, readable.size() - extension.size());
    // Cannot go below zero: an extension has at most 16 bytes, which leaves at least 184 for the
    // stem.
    const size_t room = kHttpAssetReadableNameLength - extension.size();
    if (stem.size() > room)
        stem.resize(CharacterBoundary(stem, room));
    static const char kHex[] = "0123456789abcdef";
    // Hashes the URL itself, not the readable text, so that "a?b" and "a*b", which both read
    // "a-b", or two URLs alike up to the cut, get different names.
    const uint64 hash = HashBytes(url);
    std::string name = stem + '-';
    // Goes from the highest four bits to the lowest, leading zeros included, so the hash takes 16
    // digits whatever its value.
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kHex[(hash >> shift) & 0xF];
    return name + extension;
}

// Changes spaces and nothing else, so an escape already in the URL is not encoded twice: "a b%20c"
// becomes "a%20b%20c". The output is cleared before the input is read, so url must not point into
// it.
void EncodeUrlSpaces(const char* url, int32 length, std::string* out) {
    if (!out)
        return;
    out->clear();
    if (!url || length <= 0)
        return;
    for (int32 i = 0; i < length; ++i) {
        if (url[i] == ' ')
            out->append("%20");
        else
            out->push_back(url[i]);
    }
}

int16 IsHttpAssetPath(const PMString& value) {
    PMString lower = value;
    lower.ToLower();
    const std::string text = lower.GetUTF8String();
    return text.compare(0, 5, "http:") == 0 || text.compare(0, 6, "https:") == 0 ? 1 : 0;
}

// Returns -1 for a null folder, or when a recursive search cannot list the top one. A 0 does not
// mean a hit; that is told by *found.
int16 FindFileInFolderTree(const PMString& name, const char* folder, uint8 recursive, IDFile* file,
                           int16* found) {
    if (found)
        *found = 0;
    if (!folder)
        return -1;
    const std::string top = CStringField(folder, kAssetPathSize);
    const std::string fileName = name.GetUTF8String();
    if (ProbeFile(top, fileName, file, found) || !recursive)
        return 0;
    std::vector<std::string> subfolders;
    // Listed here rather than through SearchBelow, because a top folder that cannot be listed is
    // an error, while one further down is passed over.
    if (!ListSubfolders(top, &subfolders))
        return -1;
    for (const std::string& subfolder : subfolders)
        if (ProbeFile(subfolder, fileName, file, found) || SearchBelow(subfolder, fileName, file, found))
            return 0;
    return 0;
}

// Leaves an empty string when there is no database or document, or when the document has no file.
void GetDocumentFolderPath(IDataBase* database, char* out, int32 length) {
    if (!out || length <= 0)
        return;
    *out = '\0';
    InterfacePtr<IDocument> document(QueryDocumentOf(database));
    IDFile file;
    if (document && document->GetFile(&file))
        GetFolderPathOfFile(file, out, length);
}

void GetFolderPathOfFile(const IDFile& file, char* out, int32 length) {
    if (!out || length <= 0)
        return;
    *out = '\0';
    IDFile folder;
    // length includes the terminating zero, so a path of exactly length bytes is refused. It
    // yields an empty string rather than a cut path, which could name another folder.
    if (!file.GetParent(&folder) || folder.GetPath().size() >= static_cast<size_t>(length))
        return;
    CopyPath(out, folder.GetPath());
}

// *value must be a block that TLWDisposePtr can free, since success replaces it with the picture's
// path. In the other cases *value and *length stay as they were.
int16 MakeBarcodeAssetFile(const UIDRef& item, uint8 replaceValue, uint8 flag2, Ptr* value, int32* length,
                           uint8* made, int32 option, uint8* extra, int16 status) {
    if (status != 0)
        return status;
    if (made)
        *made = 0;
    if (extra)
        *extra = 0;
    if (!value || !length || *length < 0 || (!*value && *length > 0))
        return 0;
    uint8 answer = 0;
    uint8 extraAnswer = 0;
    IDFile file;
    TwoDBarcodeMakeImageFile(item, replaceValue, flag2, reinterpret_cast<const uint8*>(*value), *length,
                             &answer, &file, &option, &extraAnswer);
    if (made)
        *made = answer;
    if (extra)
        *extra = extraAnswer;
    if (!answer || !replaceValue || file.empty())
        return 0;
    const std::string& path = file.GetPath();
    // Allocated before the old block is freed, so that running out of memory leaves the caller's
    // value whole. The terminating zero is not counted in *length: "/t/a.png" takes 9 bytes and
    // reports 8.
    Ptr replacement = TLWNewPtr(static_cast<uint32>(path.size() + 1));
    if (!replacement)
        return 0;
    std::memcpy(replacement, path.c_str(), path.size() + 1);
    TLWDisposePtr(*value);
    *value = replacement;
    *length = static_cast<int32>(path.size());
    return 0;
}

// Joins the module's three parts into a new block and puts it in place of *value. On failure
// *value and *length stay unchanged, but *fetchIndex takes the module's index whatever the answer.
int16 FetchLinkValueFromModule(const UIDRef& frame, int32* fetchIndex, Ptr* value, int32* length) {
    if (!value)
        return -1;
    // The module's lengths are checked before anything is joined, so the client is called here with the
    // slots of its request rather than through the one that clamps them.
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    UIDRef item = frame;
    int32 index = fetchIndex ? *fetchIndex : 0;
    Ptr parts[3] = {nullptr, nullptr, nullptr};
    int32 partLengths[3] = {0, 0, 0};
    SetModuleSlot(data.slots, 1, &item);
    SetModuleSlot(data.slots, 3, &index);
    for (int n = 0; n < 3; ++n) {
        // The parts go into slots 4, 6 and 8, their lengths into 5, 7 and 9.
        SetModuleSlot(data.slots, 4 + 2 * n, &parts[n]);
        SetModuleSlot(data.slots, 5 + 2 * n, &partLengths[n]);
    }
    const int16 answer =
        CallModuleForStatus(kDataFetchModuleCode, kModuleNotProcessed, kDataFetchSelector, nullptr, &data);
    if (fetchIndex)
        *fetchIndex = index;
    int16 result = answer;
    // Summed in 64 bits, because three lengths that are valid alone can together exceed an int32.
    int64 total = 0;
    for (int n = 0; n < 3 && result == 0; ++n) {
        // The test for a negative length comes before the cast, which would turn it into a huge
        // unsigned number. A length beyond the block's size would make the copy below read past
        // its end.
        if (partLengths[n] < 0 || (partLengths[n] > 0 && !parts[n]) ||
            static_cast<uint32>(partLengths[n]) > TLWGetPtrSize(parts[n]))
            result = -1;
        total += partLengths[n];
    }
    if (result == 0 && total > std::numeric_limits<int32>::max())
        result = -1;
    Ptr joined = nullptr;
    if (result == 0) {
        joined = TLWNewPtr(static_cast<uint32>(total));
        // Three empty parts give a total of 0, for which a null block is no failure. The block has
        // no terminating zero; its length alone marks the end.
        if (!joined && total > 0)
            result = -1;
    }
    if (result == 0) {
        int64 at = 0;
        for (int n = 0; n < 3; ++n) {
            // An empty part may have a null pointer, which memcpy must not be given even for zero
            // bytes.
            if (partLengths[n] > 0)
                std::memcpy(joined + at, parts[n], static_cast<size_t>(partLengths[n]));
            at += partLengths[n];
        }
        TLWDisposePtr(*value);
        *value = joined;
        if (length)
            *length = static_cast<int32>(total);
    }
    // Reached after failures too, because the parts are this function's to free once the module
    // has answered; a return placed between the call and here would leak them.
    for (Ptr part : parts)
        TLWDisposePtr(part);
    return result;
}
