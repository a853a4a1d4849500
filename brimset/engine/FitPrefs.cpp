/*
 * Fills the process-wide preference block from its file and writes it back. Loading takes a record
 * that passes the signature and version test and confines it to bounds; otherwise defaults fill
 * the block and, unless the file was unreadable, replace the file. Each load sets the flag that
 * decides whether a later save writes, so load before saving.
 */
#include "engine/FitPrefs.h"

#include "CAlert.h"
#include "PMString.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPrefsFile.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <cstring>

FitPrefsRecord gFitPrefs;

namespace {
constexpr char kPrefsFileName[] = "TLW Brimset.prf";
constexpr char kSignature[] = "Brimset";
constexpr char kSetBaseNameKey[] = "F4BkBrimsetSetBaseNameString";
constexpr char kResetAlertKey[] = "F4BPrfsResetAlrt";
constexpr int32 kRecordSize = static_cast<int32>(sizeof(FitPrefsRecord));

// A file that could not be read holds the user's sets still: nothing this session writes over it.
bool gFitPrefsFileUnread = false;

struct DefaultRow {
    int16 enabled;
    int16 fixedFlag;
    double minimum, maximum, step;
};
// Row i belongs to method type i + 1, so the order matters: the third row lets point size run from
// 1.0 to 150.0 in steps of 0.5.
constexpr DefaultRow kDefaultRows[kFitMethodCount] = {{1, 1, -0.05, 0.05, 0.01}, {1, 1, 0.95, 1.05, 0.01},
                                                      {1, 1, 1.0, 150.0, 0.5},   {0, 0, 1.0, 150.0, 0.5},
                                                      {0, 0, 0.0, 150.0, 0.5},   {0, 0, 0.0, 150.0, 0.5}};

void WritePrefsFile(const IDFile& file) {
    TLWWritePrefsFile(file, &gFitPrefs, kRecordSize);
}

bool IsCurrentRecord(const uint8* bytes) {
    FitPrefsRecord record;
    std::memcpy(&record, bytes, sizeof record);
    Str255 signature;
    TLWCStringToPString(signature, kSignature);
    const uint8* stored = record.signature;
    // The length byte comes from the file, so it is capped at 31 to keep the comparison inside the
    // 32-byte field.
    const int32 length = std::min<int32>(stored[0], sizeof record.signature - 1);
    return TLWCompareText(1, stored + 1, length, signature + 1, signature[0]) == 0 &&
           record.version == kFitPrefsVersion;
}

// A file from elsewhere may hold values no reader expects: every index and name is kept in bounds.
void ConfineToBounds(FitPrefsRecord& record) {
    if (record.currentSet < 0 || record.currentSet >= kFitSetCount)
        record.currentSet = 0;
    if (record.fitScope < 1 || record.fitScope > 3)
        record.fitScope = 1;
    // A length byte of 200 becomes 31, the most that fits behind it in the 32-byte field.
    for (auto& name : record.setNames)
        if (name[0] > kFitSetNameSize - 1)
            name[0] = kFitSetNameSize - 1;
}

void SetPrefsDefaults() {
    // Clearing must come first, because SetDefaultFitSets writes into the same block. Options not
    // set below stay 0, among them the interceptions and the disabled flag.
    std::memset(&gFitPrefs, 0, sizeof gFitPrefs);
    TLWCStringToPString(gFitPrefs.signature, kSignature);
    gFitPrefs.version = kFitPrefsVersion;
    gFitPrefs.fitScope = 1;
    gFitPrefs.currentSet = 0;
    SetDefaultFitSets();
    gFitPrefs.option3321 = 1;
    gFitPrefs.option3322 = 1;
    gFitPrefs.confirmFitAll = 1;
}
} // namespace

void SetDefaultFitSettings(prm* settings) {
    std::memset(settings, 0, sizeof *settings);
    settings->mode = kFitModeShrink;
    settings->strategy = kFitStrategyCumulative;
    for (int32 i = 0; i < kFitMethodCount; ++i) {
        FitMethodRow& row = settings->rows[i];
        const DefaultRow& values = kDefaultRows[i];
        row.enabled = values.enabled;
        // Priorities 1 to 6 follow the method types, so by default tracking comes before scale and
        // scale before point size.
        row.priority = i + 1;
        row.methodType = static_cast<int16>(i + 1);
        row.fixedFlag = values.fixedFlag;
        row.minimum = values.minimum;
        row.maximum = values.maximum;
        row.factor = 1.0;
        row.step = values.step;
    }
}

void SetDefaultFitSet(int32 index) {
    if (index < 0 || index >= kFitSetCount)
        return;
    PMString name(kSetBaseNameKey);
    name.Translate();
    name.Append(PMString(" ", PMString::kNoTranslate));
    // Set numbers count from 1: index 0 gets number 1, index 9 number 10.
    name.AppendNumber(index + 1);
    uint8* stored = gFitPrefs.setNames[index];
    // Zeroing the whole field leaves no remains of a longer earlier name in the bytes that go to
    // the file.
    std::memset(stored, 0, kFitSetNameSize);
    TLWPMStringToPlatformPString(name, stored, kFitSetNameSize - 1);
    SetDefaultFitSettings(&gFitPrefs.sets[index]);
}

void SetDefaultFitSets() {
    for (int32 i = 0; i < kFitSetCount; ++i)
        SetDefaultFitSet(i);
}

int32 LoadFitPrefsFile() {
    const IDFile file = TLWSettlePrefsFile(kPrefsFileName);
    const TLWPrefsRecordRead outcome = TLWReadPrefsRecord(file, &gFitPrefs, kRecordSize, &IsCurrentRecord);
    gFitPrefsFileUnread = outcome == TLWPrefsRecordRead::kUnreadable;
    if (outcome == TLWPrefsRecordRead::kTaken) {
        ConfineToBounds(gFitPrefs);
        return 0;
    }
    if (outcome == TLWPrefsRecordRead::kForeign)
        CAlert::WarningAlert(PMString(kResetAlertKey, PMString::kTranslatable));
    // Both a foreign and an unreadable file end here, but only the foreign one is then
    // overwritten.
    SetPrefsDefaults();
    if (!gFitPrefsFileUnread)
        WritePrefsFile(file);
    return 0;
}

int32 SaveFitPrefsFile() {
    if (!gFitPrefsFileUnread)
        WritePrefsFile(TLWSettlePrefsFile(kPrefsFileName));
    return 0;
}
