// Small services of the platform for the main plug-in: the machine address, work-folder deletion and
// the host's PDF place preferences.
#pragma once

#include "IDFile.h"
#include "portability/TLWTypes.h"

// Bytes the machine address string takes: "xx:xx:xx:xx:xx:xx" and a NUL.
constexpr int32 kMachineAddressStringSize = 18;
// The physical address of the network adapter with the smallest interface index (the first listed
// on ties), lower-case hex pairs separated by ':'. 0, or the platform's error code with nothing
// written (no adapter, or the list does not fit the query's buffer): callers fall back.
int32 GetMachineAddressString(char* destination);

// Whole set: removes the folder with everything in it (a warning alert names a folder that cannot be
// removed). Whole clear: deletes the folder's files, and its subfolders too when recurse is set; the
// folder itself stays. Returns 0.
int32 DeleteFolderOrContents(IDFile folder, uint8 whole, uint8 recurse);

// The session workspace's PDF place settings, the crop as the engine's code 1..7. 0, or 1 when the
// settings are not available (outputs untouched).
int32 GetPdfPlacePrefs(int32* page, uint32* crop, int16* transparent);
// A crop code outside 1..7 leaves the host's crop setting alone. Nothing when unavailable.
void SetPdfPlacePrefs(int32 page, uint32 crop, uint16 transparent);
// The host's crop value of an engine crop code 1..7; 0 (the content) for any other.
int32 PdfCropHostValue(int32 crop);
