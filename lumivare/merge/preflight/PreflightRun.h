// The preflight of a document's assets: run as a merge (from the user interface or a module), or at
// once for the stored results' check. Each runs the record chunks with asset tracking on, so that the
// pulls record every asset the links use, and ends with the report dialog or, for a module, with the
// report file, the assets list and the stored results the module asked for.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

// What a module's preflight writes at its end. The paths are emptied by FinishModulePreflight, the
// flags at the end of every merge.
struct PreflightOptions {
    PMString reportPath;     // the report file; empty for none
    PMString assetsListPath; // the assets XML file, the assets copied beside it; empty for none
    int32 download = 0;      // CollectAssets's download flag; negative skips the collection
    int16 placeTest = 0;     // test-place every asset found
    int16 storeResults = 0;  // store the results in the merge's document
};
extern PreflightOptions gPreflightOptions;

// The options as a module passes them: two UTF-8 paths (null for none) and three flags, each of which
// is left as it was when its pointer is null.
void SetPreflightOptions(const char* reportPath, const char* assetsListPath, const int32* download,
                         const uint8* placeTest, const uint8* storeResults);
// The end of a merge: the three flags back to 0, the paths kept.
void ClearPreflightFlags();

// Stage 1 of a preflight merge: tracking on (347 and *cancel set when it cannot be), one record a
// chunk, and no chunk at all when the document has no frame, article or group-picture link. A non-zero
// status is returned at once.
OSErr SetUpPreflight(int16* cancel, OSErr status);
// The end of a module's preflight: the report file, the assets list and collection, the stored
// results, as the options ask; then the merge may finish.
void FinishModulePreflight();
// A whole preflight of the records first to last of the document, at once, ending in the report dialog
// in its preflight-information mode; *cancelled (may be null) tells whether the user cancelled it, or
// that the run could not start.
void RunPreflight(const UIDRef& document, int32 firstRecord, int32 lastRecord, int32 recordsPerPage,
                  int32 impositionMode, uint8* cancelled);
