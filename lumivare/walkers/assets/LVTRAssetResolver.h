// Asset file resolution: a picture, PDF, group-picture or barcode link's value (an absolute path, a
// path relative to the document beginning with "./", a bare file name looked for in a list of folders,
// the name of a master spread, or an http/https URL) turned into the full path of a file on disk, its
// kind, and an entry of the asset list, so that one value is searched for or fetched once per merge.
//
// Paths use "/": a value is absolute when it begins with "./" (rewritten against the base folder for
// pictures), "/", or a drive letter, ":" and a backslash; a relative value's file name is the part after
// its last "/", and only that name is looked for. Values, resolved paths and folders are C strings in
// kAssetPathSize-byte buffers; a path that would not fit is never cut: the value then counts as not
// found. Folder trees are walked in bytewise name order without following links to folders, so that
// the first hit is the same on every machine.
//
// URLs are fetched once into the folder "HTTP-ASSETS" beside the document (or the merge template) by
// the download module 'AQMl', outside this system; a document never saved has no such folder, and its
// URLs and "./" values are not found.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"
#include "walkers/assets/LVTRAssetKinds.h"

#include <string>

class IDataBase;

// httpMode: URLs are not special (-1), only tested (0: a file fetched before is still used), fetched.
constexpr int16 kHttpModeIgnoreUrls = -1;
constexpr int16 kHttpModeTestUrls = 0;
constexpr int16 kHttpModeFetchUrls = 1;

// The download module's selector and the areas it takes.
constexpr int32 kDownloadAssetSelector = 1322;
constexpr int32 kDownloadTransferModeKeep = 0;  // write the body to the target path
constexpr int32 kDownloadTransferModeTest = -1; // keep no file
// The data block's pointer slots of a download, from byte 584 on. The byte strings are std::string
// objects of the caller: the module reads the URL and the target and may assign the error text.
constexpr int kDownloadSlotUrl = 1;           // const std::string*, spaces sent as %20
constexpr int kDownloadSlotTargetPath = 2;    // const std::string*, UTF-8
constexpr int kDownloadSlotTransferMode = 3;  // const int32*
constexpr int kDownloadSlotTransferError = 4; // int32*, preset 0
constexpr int kDownloadSlotErrorText = 5;     // std::string*
constexpr int kDownloadSlotHttpStatus = 6;    // int32*, preset 0

// The folder of the downloaded assets, inside the base folder for pictures.
constexpr const char* kHttpAssetsFolderName = "HTTP-ASSETS";

// Resolves `value` (in/out, kAssetPathSize bytes; a "./" value is rewritten to its absolute path)
// into `resolvedPath` (kAssetPathSize bytes). `folder` is the definition's picture folder (empty for
// none), searched with subfolders when `folderRecursive`. `track` records the value in the asset list
// (never in the "Catalog" mode). `found`, `kind`, `fetchInfo` (used for URLs only) and `entryIndex`
// may be null. Returns a non-zero `status` at once, else 0: whether a file was found is told by
// `found` alone.
int16 ResolveAssetFile(IDataBase* database, char* value, int16 valueEncoding, const char* folder,
                       uint8 folderRecursive, uint8 allowMasterSpread, uint8 track, uint8 isBarcode,
                       int16 httpMode, char* resolvedPath, uint8* found, int32* kind,
                       AssetFetchInfo* fetchInfo, int32* entryIndex, int16 status);
// The URL step of ResolveAssetFile: `*handled` is set when the value was a URL and httpMode not -1.
int16 ResolveHttpAsset(IDataBase* database, const char* value, int16 valueEncoding, uint8 track,
                       int16 httpMode, char* resolvedPath, uint8* found, int32* kind,
                       AssetFetchInfo* fetchInfo, int32* entryIndex, uint8* handled, int16 status);
// Fetches `url` (UTF-8) into `target` through the download module, unless `alreadyPresent`, which only
// copies the target's path into `resolvedPath` (kAssetPathSize bytes). A failed fetch deletes the target
// and leaves its code and message in the fetch record; only a fetch that keeps its file (httpMode not 0)
// sets `resolvedPath`. `fetchInfo` may be null.
int16 DownloadHttpAsset(const std::string& url, const IDFile& target, uint8 alreadyPresent, int16 httpMode,
                        char* resolvedPath, AssetFetchInfo* fetchInfo, int16 status);
// The name of the local copy of a URL in "HTTP-ASSETS": the URL with ":", "/", "\", control bytes and
// *?"<>| as "-", ill-formed UTF-8 bytes too, cut to 200 bytes, then "-" and 16 hexadecimal digits of a
// 64-bit hash of the whole URL before its extension: URLs that read alike still get files of their own.
std::string MakeHttpAssetFileName(const std::string& url);
// Every space as "%20"; nothing else is encoded.
void EncodeUrlSpaces(const char* url, int32 length, std::string* out);
// 1 when the value, lower-cased, begins with "http:" or "https:".
int16 IsHttpAssetPath(const PMString& value);
// Looks for folder/name and, with `recursive`, for the name in every folder below, depth first in
// bytewise name order, not following links to folders; a hit is an existing file (not a folder) whose
// path fits kAssetPathSize. 0, or -1 when the folder itself cannot be listed; unreadable subfolders are
// passed over.
int16 FindFileInFolderTree(const PMString& name, const char* folder, uint8 recursive, IDFile* file,
                           int16* found);
// The folder (no trailing "/", "/" for the root) of the file the database's document was saved to or
// opened from, as UTF-8; empty without a database, for a document never saved, or when it does not
// fit `length`.
void GetDocumentFolderPath(IDataBase* database, char* out, int32 length);
// The folder of a file, as GetDocumentFolderPath gives it; empty when it has none or it does not fit.
void GetFolderPathOfFile(const IDFile& file, char* out, int32 length);

// Has the 2D barcode module make the graphic file of the value in `*value` (`*length` bytes); with
// `replaceValue` and a file made, the value becomes the file's UTF-8 path in a new memory-service
// block (the old one freed).
int16 MakeBarcodeAssetFile(const UIDRef& item, uint8 replaceValue, uint8 flag2, Ptr* value, int32* length,
                           uint8* made, int32 option, uint8* extra, int16 status);
// The link value that the data-fetch module 'AQMp' gives for the frame: its three parts joined in a new
// block that replaces `*value` (the old one freed). -1 without a value holder, or when a part's length
// is negative or the lengths overflow (nothing allocated); the module's status when it is not 0.
int16 FetchLinkValueFromModule(const UIDRef& frame, int32* fetchIndex, Ptr* value, int32* length);
