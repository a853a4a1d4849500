// What the module interface learns of a template's stored preflight results before a fast merge: whether
// they still fit the document, its data and its assets, and the clones of repeated placements prepared
// from them.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// Results of LoadPreflightInfo.
constexpr int16 kPreflightInfoNone = -6090;
constexpr int16 kPreflightInfoParse = -6091;
constexpr int16 kPreflightInfoMissing = -6092;
constexpr int16 kPreflightInfoVersion = -6093;
constexpr int16 kPreflightInfoOtherData = -6094;
constexpr int16 kPreflightInfoDataModified = -6095;
constexpr int16 kPreflightInfoDocumentModified = -6096;
constexpr int16 kPreflightInfoUncovered = -6097;
constexpr int16 kPreflightInfoMissingAssets = -6098;

// Checks the document's stored results against the records first to last: 0 when they fit (or the
// document has no frame or article links), else one of the codes above. Whenever the check changed the
// tables the results are stored again. A failure is offered to the user (when alerts may be shown),
// whose Yes runs a new preflight at once. *cancelled and *unusable may be null.
int16 LoadPreflightInfo(const UIDRef& document, int32 firstRecord, int32 lastRecord, int32 recordsPerPage,
                        int32 impositionMode, uint8* cancelled, uint8* unusable);

// Adds the id to the merge's module id list (once; nothing when the list is full).
void AddMergeModuleId(int32 id);
