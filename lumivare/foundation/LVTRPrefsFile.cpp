// The preference file "Config/Lumivare.prf" of the root folder: the 30616 bytes of MergePrefsRecord.
#include "CAlert.h"
#include "FileUtils.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "foundation/LVTRFolders.h"
#include "foundation/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>

namespace {
constexpr char kConfigFolderName[] = "Config";
constexpr char kPrefsFileName[] = "Lumivare.prf";
constexpr uint32 kPrefsFileType = 0x3F3F3F3F;
constexpr uint32 kPrefsFileCreator = 0x3F3F3F3F;
constexpr char kProductName[] = "Lumivare";
constexpr char kForeignFileWarningKey[] = "0x1B9B00kLVTRErrStr201Key";

// Where a Pascal name lies inside each of the dialogs' default requests: the lookup name and the
// record's own name, and the field name of a variable link.
constexpr int32 kRequestNameOffsets[] = {0, 32};
constexpr int32 kExtractionRecordFieldOffset = 72;
constexpr int32 kRequestNameSize = 32;

// "Config/Lumivare.prf" of the root folder, both folders made when missing. Empty when the root folder
// is unknown.
IDFile SettlePrefsFile() {
    IDFile file;
    GetPrefsRootFolder(file);
    if (file.empty())
        return file;
    FileUtils::CreateFolderIfNeeded(file, kTrue);
    file.Append(kConfigFolderName);
    FileUtils::CreateFolderIfNeeded(file);
    file.Append(kPrefsFileName);
    return file;
}

void WritePrefsFile(const IDFile& file) {
    if (file.empty())
        return;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(
        file, StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename, kPrefsFileType, kPrefsFileCreator));
    if (!stream)
        return;
    stream->XferByte(reinterpret_cast<uchar*>(&gMergePrefs), kMergePrefsRecordSize);
    stream->Close();
}

bool HasCurrentHeader(const uint8* bytes) {
    Str255 product;
    TLWCStringToPString(product, kProductName);
    const uint8* stored = bytes + offsetof(MergePrefsRecord, productName);
    const int32 version =
        static_cast<int32>(TLWGetLittleEndian(bytes + offsetof(MergePrefsRecord, version), sizeof(int32)));
    return TLWCompareText(1, stored + 1, stored[0], product + 1, product[0]) == 0 &&
           version == kMergePrefsVersion;
}

int32 StoredVersion(const uint8* bytes, int32 length) {
    const size_t offset = offsetof(MergePrefsRecord, version);
    if (length < static_cast<int32>(offset + sizeof(int32)))
        return 0;
    return static_cast<int32>(TLWGetLittleEndian(bytes + offset, sizeof(int32)));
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
    for (uint8* request : {prefs.defaultExtractionRecordRequest, prefs.defaultSearchCriteriaRequest,
                           prefs.defaultStyleRecordRequest})
        for (int32 offset : kRequestNameOffsets)
            ClampPascalField(request + offset, kRequestNameSize);
    ClampPascalField(prefs.defaultExtractionRecordRequest + kExtractionRecordFieldOffset, kRequestNameSize);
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

// The file's bytes become the record only when they are the whole record under the current header.
// Otherwise `*warn` says whether the user hears of it: not when the file could not be read at all, nor
// when it asks for the defaults.
bool ReadPrefsFile(const IDFile& file, bool* warn) {
    *warn = false;
    Ptr buffer = TLWNewPtr(kMergePrefsRecordSize);
    if (!buffer)
        return false;
    InterfacePtr<IPMStream> stream(
        StreamUtil::CreateFileStreamRead(file, StreamUtil::kOpenIn, kPrefsFileType, kPrefsFileCreator));
    int32 length = 0;
    bool readFailed = !stream;
    if (stream) {
        length = stream->XferByte(reinterpret_cast<uchar*>(buffer), kMergePrefsRecordSize);
        readFailed = stream->GetStreamState() == IPMStream::kStreamFailed;
        stream->Close();
    }
    const uint8* bytes = reinterpret_cast<const uint8*>(buffer);
    bool taken = false;
    if (!readFailed && length == kMergePrefsRecordSize && HasCurrentHeader(bytes)) {
        TLWCopyBytes(&gMergePrefs, buffer, kMergePrefsRecordSize);
        ConfineStringsToTheirFields(gMergePrefs);
        taken = true;
    } else if (!readFailed) {
        *warn = StoredVersion(bytes, length) != kMergePrefsResetVersion;
    }
    TLWDisposePtr(buffer);
    return taken;
}
} // namespace

int16 LoadPrefsFile() {
    const IDFile file = SettlePrefsFile();
    bool warn = false;
    if (!file.empty() && ReadPrefsFile(file, &warn))
        return 0;
    if (warn)
        CAlert::WarningAlert(PMString(kForeignFileWarningKey, PMString::kTranslatable));
    SetPrefsDefaults(0);
    WritePrefsFile(file);
    return 0;
}

void SavePrefsFile() {
    WritePrefsFile(SettlePrefsFile());
}
