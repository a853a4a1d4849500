// Asset tracking: while it is on, the pulls record which links used each entry of the asset list, and
// the display routines turn the list and those uses into the texts of the preflight report, its file
// and the module interface.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

struct ExtractionRecord;

struct AssetFetchInfo;

// The asset-use table could not be made.
constexpr OSErr kAssetTrackingNoMemory = 347;
// An asset index past the end of the asset list.
constexpr int16 kAssetUseBadIndex = 370;

// A non-zero status is returned at once. Makes a new, empty asset-use table current (a table already
// there is replaced); 347 with *cancel set when it cannot be made.
OSErr StartAssetTracking(int16* cancel, OSErr status);
// Destroys the asset-use table when it exists; returns the status it was given.
OSErr StopAssetTracking(OSErr status);

// 1 when entry n of the asset list exists: its name, the file-type text (translated) and its path into
// the outputs given (each emptied first) and its fetch record into *linkInfo. 0 otherwise.
int16 GetAssetEntryDisplay(int32 n, PMString* name, PMString* fileType, PMString* path,
                           AssetFetchInfo* linkInfo);
// The n-th use of an asset whose value is the asset's name, in asset-list order and use order; 0 past
// the last. `translated` 1 gives the translated texts, 0 plain English. Every output may be null;
// texts are emptied, *linkCode set to -1 and *assetIndex to -1 first.
int16 GetAssetUseDisplay(int32 n, int16 translated, PMString* fileName, PMString* fileType,
                         PMString* linkName, PMString* linkType, PMString* status, PMString* path,
                         int32* linkCode, PMString* linkMessage, int32* assetIndex);
// The status text of an asset: "OK" with a path or a fetch answered 200, else "Missing"; with a path,
// "Verified" or "Damaged" once it was test-placed.
PMString AssetStatusText(const PMString& path, const AssetFetchInfo& linkInfo, int16 translated);

// 1 while the asset-use table of a merge or preflight exists.
int16 IsAssetTrackingOn();

// Records one use of entry `assetIndex` of the asset list (a link's value, UTF-8 when `textEncoding` is
// 1, else platform text) while asset tracking is on: once per link name and value. `fromFrame` is 1 for
// the frame pull, 0 for the story pull. *tracked (may be null) tells whether tracking was on. A
// negative index records nothing; an index past the asset list answers 370. A non-zero status is
// returned at once.
int16 AddAssetUse(const ExtractionRecord* extractionRecord, int16 fromFrame, const uint8* value, int32 length,
                  int16 textEncoding, int32 assetIndex, uint8* tracked, int16 status);
