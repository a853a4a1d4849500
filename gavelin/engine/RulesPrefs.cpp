/*
 * Keeps one preferences record in memory and its copy on disk. LoadRulesPrefs takes the file's
 * record if it is accepted; otherwise it fills in defaults and hands them to SaveRulesPrefsFile,
 * as ResetRulesPrefs also does. Both paths obey the flag that loading sets, so load must come
 * before any save.
 */
#include "engine/RulesPrefs.h"

#include "CAlert.h"
#include "PMString.h"
#include "engine/GavelinServer.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPrefsFile.h"

#include <cmath>
#include <cstring>

RulesPrefsRecord gRulesPrefs;

namespace {
constexpr char kProductName[] = "Gavelin";
constexpr char kPrefsFileName[] = "Gavelin.prf";
constexpr char kResetWarningKey[] = "0xE6300kLVTRRulesPrefsResetWarningKey";
constexpr int32 kRecordSize = static_cast<int32>(sizeof(RulesPrefsRecord));
constexpr double kDefaultPaletteLayout = 313.0;

// A file that could not be read holds the user's settings still: nothing this session writes over it.
bool gRulesPrefsFileUnread = false;

// Compares the length byte and the seven letters, so bytes after the name are ignored. `bytes`
// must hold a whole record, because all of it is copied.
bool IsCurrentRecord(const uint8* bytes) {
    RulesPrefsRecord record;
    std::memcpy(&record, bytes, sizeof record);
    Str255 product;
    TLWCStringToPString(product, kProductName);
    return std::memcmp(record.productName, product, product[0] + 1u) == 0 &&
           record.version == kRulesPrefsVersion;
}
} // namespace

void DefaultRulesPrefs() {
    std::memset(&gRulesPrefs, 0, sizeof gRulesPrefs);
    TLWCStringToPString(gRulesPrefs.productName, kProductName);
    gRulesPrefs.version = kRulesPrefsVersion;
    gRulesPrefs.paletteOption = 1;
    // 313.0 becomes 313 * 65536 = 20512768; adding 0.5 before the floor rounds to the nearest
    // unit.
    gRulesPrefs.paletteLayout = static_cast<int32>(std::floor(kDefaultPaletteLayout * 65536 + 0.5));
}

int16 LoadRulesPrefs() {
    const IDFile file = TLWSettlePrefsFile(kPrefsFileName);
    const TLWPrefsRecordRead outcome = TLWReadPrefsRecord(file, &gRulesPrefs, kRecordSize, &IsCurrentRecord);
    // Must be set before the save at the end of this function, which then leaves an unreadable
    // file alone.
    gRulesPrefsFileUnread = outcome == TLWPrefsRecordRead::kUnreadable;
    if (outcome == TLWPrefsRecordRead::kTaken)
        return 0;
    if (outcome == TLWPrefsRecordRead::kForeign)
        CAlert::WarningAlert(PMString(kResetWarningKey, PMString::kTranslatable));
    DefaultRulesPrefs();
    return SaveRulesPrefsFile();
}

int16 SaveRulesPrefsFile() {
    if (!gRulesPrefsFileUnread)
        TLWWritePrefsFile(TLWSettlePrefsFile(kPrefsFileName), &gRulesPrefs, kRecordSize);
    return 0;
}

int16 ResetRulesPrefs() {
    DefaultRulesPrefs();
    SaveRulesPrefsFile();
    RulesChangedFlag = 1;
    return 0;
}
