// The preference file "Config/Lumivare.prf" of the root folder: the 30616 bytes of MergePrefsRecord.
#include "CAlert.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPrefsFile.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kPrefsFileName[] = "Lumivare.prf";
constexpr char kProductName[] = "Lumivare";
constexpr char kForeignFileWarningKey[] = "0x1B9B00kLVTRErrStr201Key";

// The leading fields of the file, which say whose record it holds and of which version; they lie
// where MergePrefsRecord has them.
struct PrefsFileHeader {
    uint8 productName[32];
    LEInt32 version;
};
TLW_PIN(PrefsFileHeader, productName, 0, 32);
TLW_PIN(PrefsFileHeader, version, 32, 4);

void WritePrefsFile(const IDFile& file) {
    TLWWritePrefsFile(file, &gMergePrefs, kMergePrefsRecordSize);
}

// The header of the bytes read, `length` of them; what a short file lacks reads as zero, so that a
// version cut short is never the reset request.
PrefsFileHeader StoredHeader(const uint8* bytes, int32 length) {
    PrefsFileHeader header{};
    const int32 stored = std::min<int32>(length, sizeof header);
    if (stored > 0)
        TLWCopyBytes(&header, bytes, stored);
    return header;
}

bool IsCurrentHeader(const PrefsFileHeader& header) {
    Str255 product;
    TLWCStringToPString(product, kProductName);
    const uint8* stored = header.productName;
    return TLWCompareText(1, stored + 1, stored[0], product + 1, product[0]) == 0 &&
           header.version == kMergePrefsVersion;
}

void ClampPascalField(uint8* field, int32 size) {
    if (field[0] > size - 1)
        field[0] = static_cast<uint8>(size - 1);
}

template <size_t N> void ClampPascalField(uint8 (&field)[N]) {
    ClampPascalField(field, static_cast<int32>(N));
}

template <size_t N> void TerminateCString(char (&field)[N]) {
    if (!std::memchr(field, '\0', N))
        field[N - 1] = '\0';
}

// A file from elsewhere may hold lengths its fields cannot: no later read may run past a field.
void ConfineStringsToTheirFields(MergePrefsRecord& prefs) {
    ClampPascalField(prefs.productName);
    PrefsExtractionRecordRequest& links = prefs.defaultExtractionRecordRequest;
    ClampPascalField(links.lookupName);
    ClampPascalField(links.name);
    ClampPascalField(links.field);
    ClampPascalField(prefs.defaultSearchCriteriaRequest.lookupName);
    ClampPascalField(prefs.defaultSearchCriteriaRequest.name);
    ClampPascalField(prefs.defaultStyleRecordRequest.lookupName);
    ClampPascalField(prefs.defaultStyleRecordRequest.name);
    for (OutputFileKind& kind : prefs.outputFileKinds)
        ClampPascalField(kind.extension);
    ClampPascalField(prefs.namingText);
    ClampPascalField(prefs.outputText8786);
    for (auto& path : prefs.globalSearchPaths)
        TerminateCString(path);
    ClampPascalField(prefs.batchDefinitionName);
    ClampPascalField(prefs.reportFileType);
    ClampPascalField(prefs.batchCopySuffix);
    ChangeKeysOptions& keys = prefs.changeKeys;
    for (uint8* name : {keys.keyPattern, keys.keyOperand, keys.auxKeyPattern, keys.auxKeyOperand,
                        keys.extractionRecordFrom, keys.extractionRecordTo, keys.searchCriteriaFrom,
                        keys.searchCriteriaTo, keys.styleRecordFrom, keys.styleRecordTo})
        ClampPascalField(name, sizeof keys.keyPattern);
    ClampPascalField(prefs.epsExtension);
    TerminateCString(prefs.mergeRangeString);
    ClampPascalField(prefs.copiesLabel);
    ClampPascalField(prefs.jobNameLabel);
    ClampPascalField(prefs.outputModuleName);
    for (OutputDeviceEntry& device : prefs.outputDevices)
        ClampPascalField(device.name);
    TerminateCString(prefs.customRangeText);
    TerminateCString(prefs.numberingStart);
    TerminateCString(prefs.numberingEnd);
    TerminateCString(prefs.numberingPrefix);
    TerminateCString(prefs.numberingSuffix);
    for (DefaultCriterionAndAction* defaults : {&prefs.varTableDefaults, &prefs.actionFrameDefaults}) {
        TerminateCString(defaults->criterionArgument);
        TerminateCString(defaults->actionArgument);
    }
}

// The file's bytes become the record (`*taken`) only when they are the whole record under the current
// header. Otherwise `*warn` says whether the user hears of it: not when the file could not be read at
// all, nor when it asks for the defaults. `*kept` when the file exists but none of it could be read
// (memFullErr when no buffer could be had): it may hold the user's settings still.
OSErr ReadPrefsFile(const IDFile& file, bool* taken, bool* warn, bool* kept) {
    *taken = false;
    *warn = false;
    const TLWPrefsFileRead read(file, kMergePrefsRecordSize);
    *kept = read.MustBeKept();
    if (read.outcome() == TLWPrefsFileRead::kNoBuffer)
        return memFullErr;
    if (read.outcome() != TLWPrefsFileRead::kRead)
        return noErr;
    const PrefsFileHeader header = StoredHeader(read.bytes(), read.length());
    if (read.length() == kMergePrefsRecordSize && IsCurrentHeader(header)) {
        TLWCopyBytes(&gMergePrefs, read.bytes(), kMergePrefsRecordSize);
        ConfineStringsToTheirFields(gMergePrefs);
        *taken = true;
    } else {
        *warn = header.version != kMergePrefsResetVersion;
    }
    return noErr;
}

// A file that could not be read holds the user's settings still: the session's defaults must not
// replace it.
bool gPrefsFileUnread = false;
} // namespace

namespace {

int16 ReadOrResetPrefsFile() {
    const IDFile file = TLWSettlePrefsFile(kPrefsFileName);
    bool taken = false;
    bool warn = false;
    bool kept = false;
    const OSErr status = ReadPrefsFile(file, &taken, &warn, &kept);
    gPrefsFileUnread = kept;
    if (taken)
        return 0;
    if (warn)
        CAlert::WarningAlert(PMString(kForeignFileWarningKey, PMString::kTranslatable));
    SetPrefsDefaults(0);
    if (status != noErr)
        return status;
    if (!kept)
        WritePrefsFile(file);
    return 0;
}

} // namespace

// Reached from start-up, dialogs and selectors: a failed heap allocation is the memory status, and the
// record keeps what it held.
int16 LoadPrefsFile() {
    return TLWCatchMemoryFailure([] { return static_cast<OSErr>(ReadOrResetPrefsFile()); });
}

void SavePrefsFile() {
    if (gPrefsFileUnread)
        return;
    // The file on disk is swapped in whole or not at all; a save that ran out of memory is reported by
    // the next idle run, as the caller has no status to take it.
    const OSErr status = TLWCatchMemoryFailure([] {
        WritePrefsFile(TLWSettlePrefsFile(kPrefsFileName));
        return noErr;
    });
    if (status != noErr && LastStatus == noErr)
        LastStatus = status;
}
