// The copy-fit plug-in's preference block: ten named fit sets, the set in use, the panel's scope and a
// few options, kept in one process-wide record and in the file "Config/TLW Brimset.prf" of the root
// folder, which holds the record's 3344 bytes exactly as they lie in memory (little-endian).
//
// FitPrefsRecord (3344 bytes):
//    0  32   Pascal string   signature "Brimset"
//   32  4    int32           version 105
//   36  2    int16           fit scope of the panel: 1 selected, 2 all, 3 tagged frames
//   38  2    int16           current set, 0..9
//   40  320  10 x Pascal(32) set names, at most 31 characters
//  360  2960 10 x prm        sets 1..10
// 3320  1    reserved
// 3321  1    option, read by nobody (1)
// 3322  1    option, read by nobody (1)
// 3323  1    reserved
// 3324  1    ignore white space in every overset test
// 3325  4    intercept host actions 260, 261, 2563 and 113411
// 3329  1    reserved
// 3330  1    confirm before fitting all or tagged frames (1)
// 3331  1    reserved
// 3332  1    disabled: the module interface and the action interception do nothing
// 3333  11   reserved
#pragma once

#include "engine/FitSettings.h"

constexpr int32 kFitSetCount = 10;
constexpr int32 kFitSetNameSize = 32;
constexpr int32 kFitPrefsVersion = 105;

struct FitPrefsRecord {
    uint8 signature[32];
    LEInt32 version;
    LEInt16 fitScope;
    LEInt16 currentSet;
    uint8 setNames[kFitSetCount][kFitSetNameSize];
    prm sets[kFitSetCount];
    uint8 reserved3320;
    uint8 option3321;
    uint8 option3322;
    uint8 reserved3323;
    uint8 ignoreWhiteSpace;
    uint8 interceptAction260;
    uint8 interceptAction261;
    uint8 interceptAction2563;
    uint8 interceptAction113411;
    uint8 reserved3329;
    uint8 confirmFitAll;
    uint8 reserved3331;
    uint8 disabled;
    uint8 reserved3333[11];
};
TLW_PIN(FitPrefsRecord, signature, 0, 32);
TLW_PIN(FitPrefsRecord, version, 32, 4);
TLW_PIN(FitPrefsRecord, fitScope, 36, 2);
TLW_PIN(FitPrefsRecord, currentSet, 38, 2);
TLW_PIN(FitPrefsRecord, setNames, 40, 320);
TLW_PIN(FitPrefsRecord, sets, 360, 2960);
TLW_PIN(FitPrefsRecord, option3321, 3321, 1);
TLW_PIN(FitPrefsRecord, option3322, 3322, 1);
TLW_PIN(FitPrefsRecord, ignoreWhiteSpace, 3324, 1);
TLW_PIN(FitPrefsRecord, interceptAction260, 3325, 1);
TLW_PIN(FitPrefsRecord, interceptAction113411, 3328, 1);
TLW_PIN(FitPrefsRecord, confirmFitAll, 3330, 1);
TLW_PIN(FitPrefsRecord, disabled, 3332, 1);
TLW_PIN(FitPrefsRecord, reserved3333, 3333, 11);
static_assert(sizeof(FitPrefsRecord) == 3344, "FitPrefsRecord is 3344 bytes");

// The process-wide block: every user reads and writes it in place.
extern FitPrefsRecord gFitPrefs;

// Fills the block from the file, or with defaults (rewriting the file, after a warning when the file
// held another record). A file that exists but cannot be read, or a buffer that cannot be had, gives
// defaults in memory and leaves the file alone for the session. Returns 0.
int32 LoadFitPrefsFile();
// Writes the block to the file (folders made when missing); failures are silent. Returns 0.
int32 SaveFitPrefsFile();
// The default name ("Fit Set" and the set's number) and the default settings of set `index` (0..9).
void SetDefaultFitSet(int32 index);
void SetDefaultFitSets();
// The default settings: shrink, cumulative, tracking, scale and point size on.
void SetDefaultFitSettings(prm* settings);
