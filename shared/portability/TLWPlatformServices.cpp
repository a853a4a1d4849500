/*
 * Gives the engine a machine address as text, folder deletion, and access to the host's PDF
 * placement settings. The settings are looked up through the session's workspace on each call;
 * when they cannot be reached, reading returns 1 with the outputs untouched and writing does
 * nothing. Crop values pass through two tables, because the engine and the host number them
 * differently.
 */
#include "portability/TLWPlatformServices.h"

#include "CAlert.h"
#include "IPDFPlacePrefs.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "RawFileIO.h"
#include "WideString.h"
#include "portability/TLWStringUtils.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {
// The adapter list is asked for in one query into a buffer of this size.
constexpr uint32 kAdapterQueryBytes = 11264;
// Longest folder path handled, in UTF-8 bytes.
constexpr size_t kMaxFolderPathBytes = 1023;

// The engine's crop codes 1..7, by host crop value.
constexpr uint32 kCropCodeOfHost[] = {1, 1, 3, 4, 5, 6, 7, 2};
// The host's crop value, by engine crop code 1..7.
constexpr IPDFPlacePrefs::PDFCrop kHostCropOfCode[] = {
    IPDFPlacePrefs::kCropToContent, IPDFPlacePrefs::kCropToPage, IPDFPlacePrefs::kCropToArt,
    IPDFPlacePrefs::kCropToCrop,    IPDFPlacePrefs::kCropToTrim, IPDFPlacePrefs::kCropToBleed,
    IPDFPlacePrefs::kCropToMedia,
};

InterfacePtr<IPDFPlacePrefs> QueryPdfPlacePrefs() {
    const ISession* session = GetExecutionContextSession();
    if (!session)
        return InterfacePtr<IPDFPlacePrefs>();
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return InterfacePtr<IPDFPlacePrefs>(workspace.get(), UseDefaultIID());
}

void RemoveWholeFolder(const std::string& path) {
    boost::system::error_code error;
    fs::remove_all(path, error);
    if (!error)
        return;
    // The key must be translated before the path goes in, since "^0" is looked for in the
    // translated message. The path itself is marked as not to be translated.
    PMString message("0x1B9D00kLVTRUnableToDeleteFolderError");
    message.Translate();
    TLWReplaceAll(message, PMString("^0", PMString::kNoTranslate),
                  PMString::FromUTF8(path, PMString::kNoTranslate));
    CAlert::WarningAlert(message);
}
} // namespace

int32 GetMachineAddressString(char* destination) {
    std::vector<host::NetworkAdapter> adapters;
    if (const int32 error = host::QueryNetworkAdapters(kAdapterQueryBytes, &adapters))
        return error;
    const host::NetworkAdapter* chosen = &adapters.front();
    for (const host::NetworkAdapter& adapter : adapters)
        if (adapter.interfaceIndex < chosen->interfaceIndex)
            chosen = &adapter;
    // Starts as zeros, so an address shorter than six bytes is padded: 0a 1b 2c 3d becomes
    // "0a:1b:2c:3d:00:00".
    uint8 address[6] = {};
    for (size_t i = 0; i < 6 && i < chosen->address.size(); ++i)
        address[i] = chosen->address[i];
    if (destination)
        std::snprintf(destination, kMachineAddressStringSize, "%02x:%02x:%02x:%02x:%02x:%02x", address[0],
                      address[1], address[2], address[3], address[4], address[5]);
    return 0;
}

// With whole set the folder itself goes; otherwise it stays, its files go, and its subfolders go
// only when recurse is set. The result is 0 on every path, including an empty or overlong path and
// a folder that cannot be listed.
int32 DeleteFolderOrContents(IDFile folder, uint8 whole, uint8 recurse) {
    const std::string path = folder.GetPath();
    if (path.empty() || path.size() > kMaxFolderPathBytes)
        return 0;
    if (whole) {
        RemoveWholeFolder(path);
        return 0;
    }
    boost::system::error_code error;
    fs::directory_iterator entries(path, error);
    if (error)
        return 0;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : entries) {
        boost::system::error_code statusError;
        const fs::file_status status = entry.status(statusError);
        if (statusError || entry.path().filename().empty())
            continue;
        if (fs::is_directory(status)) {
            if (recurse)
                RemoveWholeFolder(entry.path().string());
        } else {
            files.push_back(entry.path().string());
        }
    }
    // Files go once the listing is over, so the listing never sees its own deletions.
    for (const std::string& file : files)
        host::RawRemove(WideString::FromUTF8(file), nullptr);
    return 0;
}

int32 GetPdfPlacePrefs(int32* page, uint32* crop, int16* transparent) {
    InterfacePtr<IPDFPlacePrefs> prefs = QueryPdfPlacePrefs();
    if (!prefs)
        return 1;
    const int32 hostCrop = prefs->GetCrop();
    if (page)
        *page = prefs->GetPageNumber();
    // The host value is the table index: 0 and 1 both give code 1, 2 gives 3, and 7 gives 2. A
    // value outside the range leaves *crop as the caller set it.
    if (crop && hostCrop >= 0 && hostCrop <= IPDFPlacePrefs::kCropToPage)
        *crop = kCropCodeOfHost[hostCrop];
    if (transparent)
        *transparent = prefs->GetTransparentBackground();
    return 0;
}

void SetPdfPlacePrefs(int32 page, uint32 crop, uint16 transparent) {
    InterfacePtr<IPDFPlacePrefs> prefs = QueryPdfPlacePrefs();
    if (!prefs)
        return;
    prefs->SetPageNumber(page);
    // Checked here although PdfCropHostValue accepts any number: that would turn an unknown code
    // into kCropToContent, while this leaves the host's crop unchanged.
    if (crop >= 1 && crop <= 7)
        prefs->SetCrop(static_cast<IPDFPlacePrefs::PDFCrop>(PdfCropHostValue(static_cast<int32>(crop))));
    prefs->SetTransparentBackground(transparent ? kTrue : kFalse);
}

int32 PdfCropHostValue(int32 crop) {
    // Codes start at 1 and the table at 0, so code 2 reads entry 1, kCropToPage.
    return crop >= 1 && crop <= 7 ? kHostCropOfCode[crop - 1] : IPDFPlacePrefs::kCropToContent;
}
