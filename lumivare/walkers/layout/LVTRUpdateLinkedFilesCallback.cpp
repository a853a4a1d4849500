/*
 * Relinks the placed file of a frame once its links have been gone through and none was found.
 * ProcessLink changes nothing in the document and only notes in `foundHere` that there was a link.
 * EndFrame reads that note, checks the state of the placed file, searches for the file by name and
 * relinks it on a hit.
 */
#include "walkers/layout/LVTRUpdateLinkedFilesCallback.h"

#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/layout/LVTRPlaceFile.h"

#include <cstring>
#include <string>

LVTRUpdtLnkdFilesFrameCallback::LVTRUpdtLnkdFilesFrameCallback(int32 showProgressFlag, int32 progressTotal,
                                                               const PMString& titleKey, int32 optionValue)
    : option(optionValue) {
    FinishLinkConstruction(static_cast<int16>(showProgressFlag != 0), progressTotal, titleKey);
}

int16 LVTRUpdtLnkdFilesFrameCallback::IsLinkData(Ptr data) {
    return IsStoredLinkData(data, &link);
}

int32 LVTRUpdtLnkdFilesFrameCallback::ProcessLink() {
    foundHere = 1;
    return 0;
}

int32 LVTRUpdtLnkdFilesFrameCallback::EndFrame() {
    int32 result = 0;
    int32 linkStatus = 0;
    std::string path;
    if (foundHere == 0 && GetFrameContentLinkStatus(frame, &linkStatus, nullptr) == 0 &&
        (linkStatus == kFrameLinkMissing || linkStatus > kFrameLinkEmbedded) &&
        GetFrameContentLinkPath(frame, &path)) {
        // The file is looked for by its name in the picture search places: at its old path it is
        // missing. The whole name or nothing: a cut one could find another file.
        const std::string name = path.substr(path.rfind('/') + 1);
        char value[kAssetPathSize] = {0};
        char resolved[kAssetPathSize] = {0};
        uint8 hit = 0;
        // A path without a slash is taken whole, since npos + 1 is 0, and one that ends in a slash
        // gives an empty name and no search. The strict size limit leaves at least one zero byte
        // in `value` to end the name.
        if (!name.empty() && name.size() < kAssetPathSize) {
            std::memcpy(value, name.data(), name.size());
            LastStatus = ResolveAssetFile(frame.GetDataBase(), value, 1, "", 0, 0, 0, 0, 0, resolved, &hit,
                                          nullptr, nullptr, nullptr, LastStatus);
        }
        if (hit)
            result = RelinkPlacedGraphic(frame, resolved);
    }
    // Cleared whether or not anything was relinked, or a link in this frame would keep the next
    // one from being repaired.
    foundHere = 0;
    return result;
}
