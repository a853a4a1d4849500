// The shared steps around the current definition's data source. The definition is edited only through
// the store's requests (fetch, then store back), so a sync behaves as any other edit: the set is marked
// changed for the idle task and the front document receives the new copy.
#include "data/access/LVTRCurrentDefinition.h"

#include "CAlert.h"
#include "IDFile.h"
#include "data/access/DataAccess.h"
#include "data/access/IndexBuild.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "widgets/TLWFrontDocument.h"

#include <cstring>
#include <string>

namespace {
constexpr char kNoneKey[] = "0x1B9E00kLVTRDefaultNoneString";
constexpr char kRecordCountKey[] = "0x1DB400kLVTRRecordCountDisplayStringKey";
constexpr char kSlugSaveErrorKey[] = "0x1B9B00kLVTRErrorSavingSlugWithDocument";
constexpr char kPreviewLockKey[] = "0x1B9B00kLVTRWarningCantChangeDDFDuringDataPreview";
constexpr OSErr kEmptyPathErr = -1;

// A C string field of `size` bytes as text; a field without NUL stops at its end.
std::string FieldText(const char* field, int32 size) {
    return std::string(field, strnlen(field, static_cast<size_t>(size)));
}

// Bytes after the first NUL do not count as a difference, so leftovers behind a shorter path do
// not cause a store. Both fields must hold `size` bytes or end in a NUL before that.
bool SameFieldText(const char* a, const char* b, int32 size) {
    return std::strncmp(a, b, static_cast<size_t>(size)) == 0;
}

// The length bytes are compared first, so memcmp runs over two texts of equal length and ignores
// whatever lies behind them. Two empty strings are equal. Case counts.
bool SamePString(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// ---- bringing a definition in line with its open source ----

// The triple the connection was opened with replaces the definition's when any of the three differs.
bool TakeRemoteTriple(const RemoteSourceFields& kind, const OpenSource& source, DefinitionFixedPart* fixed) {
    // The member pointers in `kind` pick the ODBC or the HTTP fields, so one routine serves both.
    // The two arrays must list name, user and password in the same order, since they are paired by
    // index.
    const Str255* from[] = {&(source.*kind.sourceName), &(source.*kind.userId), &(source.*kind.password)};
    Str255* to[] = {&(fixed->*kind.definitionSourceName), &(fixed->*kind.definitionUserId),
                    &(fixed->*kind.definitionPassword)};
    bool differs = false;
    for (int i = 0; i < 3; ++i)
        differs = differs || !SamePString(*from[i], *to[i]);
    // One differing string replaces all three, so a name is not left beside the user or password
    // of another connection.
    if (differs)
        for (int i = 0; i < 3; ++i)
            TLWCopyBytes(*to[i], *from[i], sizeof(Str255));
    return differs;
}

// A file source names the index it was opened with and, in that index's header, the data file it was
// built from. Both are taken over when either differs: a data file found elsewhere may be indexed
// under the same index name.
bool TakeFilePaths(const OpenSource& source, DefinitionFixedPart* fixed) {
    // The caller must have made sure that the source has a database, because the header is read
    // without a test.
    const char* dataFilePath = source.database->header.dataFilePath;
    // Equal paths return false, which spares the caller a store and so keeps an unchanged set from
    // being marked changed.
    if (SameFieldText(fixed->databasePath, source.indexPath, kDefinitionPathSize) &&
        SameFieldText(fixed->databaseFullPath, dataFilePath, kDefinitionPathSize))
        return false;
    // Both texts are allocated before either field is written, so an allocation that throws cannot
    // leave a new index path beside an old data path.
    const std::string indexPath = FieldText(source.indexPath, kSourcePathSize);
    const std::string dataPath = FieldText(dataFilePath, kIndexDataPathSize);
    TLWCopyTextToCString(fixed->databasePath, kDefinitionPathSize, indexPath.data(), indexPath.size());
    TLWCopyTextToCString(fixed->databaseFullPath, kDefinitionPathSize, dataPath.data(), dataPath.size());
    return true;
}

// The remote connections are tested before the database, so the file paths are taken over only
// from a source without a connection. A source with none of the three changes nothing and gives
// false.
bool TakeSourceValues(const OpenSource& source, DefinitionFixedPart* fixed) {
    if (source.odbcConnection)
        return TakeRemoteTriple(kOdbcSourceFields, source, fixed);
    if (source.httpConnection)
        return TakeRemoteTriple(kHttpSourceFields, source, fixed);
    if (source.database)
        return TakeFilePaths(source, fixed);
    return false;
}

// Fetches the named definition's fixed part into the request (result 0 when found).
OSErr FetchDefinition(ConstStringPtr name, DefinitionUpdateRecord* request, OSErr status) {
    // The result is preset to -1, so a request that comes back without an answer reads as not
    // found. Callers have to test both the returned status and `result`: the status tells whether
    // the request ran, the result whether the name exists.
    TLWZeroBytes(request, sizeof *request);
    CopyPStringToField(request->name, name, sizeof(Str31));
    request->operation = kRequestGet;
    request->result = -1;
    return AccessCurrentRecordDefinition(request, status);
}

// Stores the request's fixed part back, keeping the stored rule set, and copies the definition into
// the front document.
OSErr StoreFetchedDefinition(DefinitionUpdateRecord* request, OSErr status) {
    request->definition.ruleSetData2 = nullptr;
    request->operation = kRequestStore;
    status = AccessCurrentRecordDefinition(request, status);
    return StoreDefinitionInFrontDocument(status);
}

// ---- the current source ----

OSErr OpenAndSyncCurrent(uint8 doNotLocate, uint8 askAboutLayout, uint8 chooseAnew, const char* dataFilePath,
                         OpenSource** source, int16* answer, int16* dataType, OSErr status) {
    *source = nullptr;
    *answer = 0;
    // Without a current definition the incoming status comes back unchanged, possibly 0, with a
    // null source and an answer of 0. Callers therefore have to test the source and not just the
    // status.
    RecordDefinition* definition = FindCurrentDefinition();
    if (status != noErr || !definition)
        return status;
    // The sync below stores a new version of this definition and looks it up again by name, so it
    // gets a copy of the name that does not live inside the definition being replaced.
    Str255 name;
    TLWCopyPString(name, definition->fixed.name);
    Str255 report = {0};
    status = OpenDataSourceForDefinition(definition, doNotLocate, askAboutLayout, chooseAnew, source, answer,
                                         dataType, report, status, dataFilePath);
    if (!*source)
        return status;
    // An error that came along with an open source passes straight through, since the sync returns
    // a non-zero status before it touches anything. The source stays set for the caller either
    // way.
    return SyncDefinitionWithDataSource(name, *source, &definition, status);
}

// The record count of the current source; 0 when it cannot be opened.
int32 CurrentRecordCount() {
    // Mode 1 becomes `doNotLocate`, so asking for a count to display does not start a search for a
    // missing data file. The status is dropped, as the count is set to 0 before the source is
    // opened.
    int32 count = 0;
    CountCurrentDefinitionRecords(1, &count, nullptr, nullptr);
    return count;
}

} // namespace

void WriteCurrentNameToFrontDocument() {
    IDocument* document = GetFrontDocument();
    if (!document)
        return;
    // The name goes into the shared link record first and that whole record is then written, so
    // its other fields reach the document as they stand in gDocumentDDFLink. A failed write is
    // shown to the user here, as callers get no status.
    CopyPStringToField(gDocumentDDFLink.definitionName, GetCurrentDefinitionName(),
                       sizeof gDocumentDDFLink.definitionName);
    if (!AccessDdfLinkRecord(document, kSlugWrite, &gDocumentDDFLink,
                             GetSlugRecordMode(kSlugDefinitionLink, gOperatingMode)))
        ShowErrorByKey(kSlugSaveErrorKey);
}

namespace {

// kNone stands for three cases alike: no current definition, a source check that failed, and a
// source that was not found.
enum class SourceKind { kNone, kFile, kODBC, kHTTP };

// The current source's kind, name and data file path, as the source check finds them.
SourceKind DescribeCurrentSource(PMString* name, std::string* dataFilePath) {
    const RecordDefinition* definition = FindCurrentDefinition();
    if (!definition)
        return SourceKind::kNone;
    uint8 found = 0;
    uint8 ready = 0;
    char path[kSourcePathSize] = {0};
    if (CheckDataSourceStatus(definition, &found, &ready, path, nullptr, nullptr, noErr) != noErr || !found)
        return SourceKind::kNone;
    const DefinitionFixedPart& fixed = definition->fixed;
    const int16 mode = GetDataAccessMode(fixed.dataAccessMode);
    // A mode without remote fields falls through to the file case below. For a remote source the
    // name comes from the definition and `dataFilePath` is left untouched.
    if (const RemoteSourceFields* fields = RemoteSourceFieldsOfMode(mode)) {
        TLWPlatformPStringToPMString(*name, fixed.*fields->definitionSourceName, 0);
        return mode == kAccessODBC ? SourceKind::kODBC : SourceKind::kHTTP;
    }
    *dataFilePath = FieldText(path, sizeof path);
    *name = PMString::FromUTF8(IDFile(dataFilePath->c_str()).GetName(), PMString::kNoTranslate);
    return SourceKind::kFile;
}

// The block includes the NUL, so a text of 3 bytes takes 4 and an empty text still takes 1. Null
// therefore means that the allocation failed, never that the text was empty. The caller owns the
// block.
Ptr NewCStringBlock(const std::string& text) {
    Ptr block = TLWNewPtr(static_cast<uint32>(text.size() + 1));
    if (block)
        std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}
} // namespace

// ---- syncing ----

OSErr SyncDefinitionWithDataSource(ConstStringPtr definitionName, OpenSource* source,
                                   RecordDefinition** definition, OSErr status) {
    if (status != noErr)
        return status;
    // Having nothing to sync counts as success, and `*definition` keeps the value the caller gave
    // it.
    if (!definitionName || definitionName[0] == 0 || !source)
        return noErr;
    DefinitionUpdateRecord request;
    status = FetchDefinition(definitionName, &request, status);
    if (status != noErr)
        return status;
    // Reached after every opening of a source: a failed heap allocation leaves the definition as it was.
    bool taken = false;
    // If copying a path throws, `taken` is still false and the failure becomes the status, so
    // nothing is stored. A definition that was not found also leaves `taken` false, but with
    // status 0.
    status = TLWCatchMemoryFailure([&] {
        taken = request.result == 0 && TakeSourceValues(*source, &request.definition);
        return noErr;
    });
    if (taken)
        status = StoreFetchedDefinition(&request, status);
    // Storing can replace the definition, so the caller's pointer is looked up again. The lookup
    // starts from noErr so that it also runs after a failed store, and its own result does not
    // hide that failure.
    if (definition)
        FindDefinitionByName(definitionName, definition, noErr);
    return status;
}

// Rebuilds the link to a data file whose index is gone: the stored full path of the data file is
// handed to the normal opening as the file to use, and the sync then writes the resulting paths
// back into the definition.
OSErr RelinkDataFileFromFullPath(ConstStringPtr definitionName, RecordDefinition** definition, OSErr status) {
    if (status != noErr || !definitionName)
        return status;
    // A definition passed in is used as it is; the name is looked up only when there is none. The
    // name must still belong to that definition, because the sync at the end works by name.
    RecordDefinition* named = definition ? *definition : nullptr;
    if (!named)
        FindDefinitionByName(definitionName, &named, noErr);
    if (!named || named->fixed.dataAccessMode != kAccessFile)
        return status;
    const std::string indexPath = FieldText(named->fixed.databasePath, kDefinitionPathSize);
    const std::string dataPath = FieldText(named->fixed.databaseFullPath, kDefinitionPathSize);
    // An index that still exists needs no relinking, and without a data path there is nothing to
    // relink with. Either case returns the incoming status.
    if ((!indexPath.empty() && TLWFileExists(indexPath.c_str())) || dataPath.empty())
        return status;
    // A data path that names a folder is no missing file: it is refused, named, rather than asked for.
    if (!TLWFileExists(dataPath.c_str()))
        return IDFile(dataPath).Exists() ? CheckDataFileSize(dataPath.c_str(), status) : status;
    // Locating anew with the data file as the candidate takes it without asking anybody.
    OpenSource* source = nullptr;
    int16 answer = 0;
    Str255 report = {0};
    // The arguments 0, 0, 1 allow locating, do not ask about the layout, and choose the file anew,
    // which is what makes the opening use `dataPath` instead of the stored index.
    status = OpenDataSourceForDefinition(named, 0, 0, 1, &source, &answer, nullptr, report, status,
                                         dataPath.c_str());
    if (status != noErr || !source)
        return status;
    // The sync may move `named` to the stored copy, so the caller's pointer is refreshed from it
    // afterwards.
    status = SyncDefinitionWithDataSource(definitionName, source, &named, status);
    if (definition)
        *definition = named;
    return status;
}

// ---- the current source ----

OSErr OpenCurrentDefinitionData(uint8* openFailed, OSErr status, const char* dataFilePath) {
    // The flag is cleared before the status test, so an incoming error returns with `openFailed`
    // at 0: it reports on an attempt to open, and none was made.
    if (openFailed)
        *openFailed = 0;
    if (status != noErr)
        return status;
    // A data file the caller names replaces the one the definition has, as locating would.
    const uint8 chooseAnew = dataFilePath && dataFilePath[0] ? 1 : 0;
    // A null or an empty path both give `chooseAnew` 0 and are passed on as null, so the
    // definition's own file is opened.
    OpenSource* source = nullptr;
    int16 answer = 0;
    status = OpenAndSyncCurrent(0, 1, chooseAnew, chooseAnew ? dataFilePath : nullptr, &source, &answer,
                                nullptr, status);
    // The flag is set whenever no source came back, even if the status is 0, as happens without a
    // current definition.
    if (!source) {
        if (openFailed)
            *openFailed = 1;
        return status;
    }
    // The document's link is written only after both the opening and the sync have succeeded.
    if (status == noErr)
        WriteCurrentNameToFrontDocument();
    return status;
}

// With a null `count` this only opens and syncs the source and reports the answer and the data
// type. An `openMode` of 1 forbids locating a missing file; other values allow it.
OSErr CountCurrentDefinitionRecords(int16 openMode, int32* count, int16* answer, int16* dataType) {
    if (count)
        *count = 0;
    OpenSource* source = nullptr;
    int16 openAnswer = 0;
    OSErr status =
        OpenAndSyncCurrent(openMode == 1 ? 1 : 0, 0, 0, nullptr, &source, &openAnswer, dataType, noErr);
    if (answer)
        *answer = openAnswer;
    if (!count || !source)
        return status;
    // A record delimiter after the last record ends no record the user knows of.
    return CountRecords(source, 1, count, status);
}

// A null or empty name means the current definition. A name that is not found stores nothing and
// returns status 0, so the caller cannot tell this from success.
OSErr SetDefinitionRecordDelimiter(ConstStringPtr definitionName, int16 value) {
    ConstStringPtr name = definitionName && definitionName[0] ? definitionName : GetCurrentDefinitionName();
    DefinitionUpdateRecord request;
    OSErr status = FetchDefinition(name, &request, noErr);
    if (status != noErr || request.result != 0)
        return status;
    request.definition.osType = value;
    return StoreFetchedDefinition(&request, status);
}

// ---- what the user interface shows ----

OSErr GetDataSourceInfo(const RecordDefinition* definition, char** dataFilePath, StringPtr odbcName,
                        StringPtr httpName, uint8* connected, OSErr status) {
    // Outputs are cleared before the first return, so a caller may read them after a failure. Each
    // one may be null when it is not wanted.
    if (dataFilePath)
        *dataFilePath = nullptr;
    if (odbcName)
        odbcName[0] = 0;
    if (httpName)
        httpName[0] = 0;
    if (connected)
        *connected = 0;
    if (status != noErr || !definition)
        return status;
    uint8 found = 0;
    uint8 ready = 0;
    char path[kSourcePathSize] = {0};
    // Each array gives the check room for three strings, but only the first, the name, is copied
    // out to the caller.
    Str255 odbcTriple[3] = {};
    Str255 httpTriple[3] = {};
    status = CheckDataSourceStatus(definition, &found, &ready, path, odbcTriple[0], httpTriple[0], status);
    if (status != noErr)
        return status;
    if (odbcName)
        TLWCopyPString(odbcName, odbcTriple[0]);
    if (httpName)
        TLWCopyPString(httpName, httpTriple[0]);
    if (connected)
        *connected = ready;
    // A source that was not found gives an empty string in a block of its own rather than null;
    // null comes with memFullErr. The caller has to free the block. The other outputs are already
    // set by then.
    if (dataFilePath) {
        *dataFilePath = NewCStringBlock(found ? FieldText(path, sizeof path) : std::string());
        if (!*dataFilePath)
            return memFullErr;
    }
    return status;
}

OSErr GetPictureSearchSettings(const RecordDefinition* definition, char** searchPath, uint8* subfolders,
                               uint8* enabled, OSErr status) {
    // Only the path is cleared in advance. `subfolders` and `enabled` keep the caller's values
    // when there is an incoming error or no definition, so they need a default beforehand.
    if (searchPath)
        *searchPath = nullptr;
    if (status != noErr || !definition)
        return status;
    const PictureSearchEntry& search = definition->fixed.pictureSearch;
    if (subfolders)
        *subfolders = search.subDirs;
    if (enabled)
        *enabled = search.enable;
    if (searchPath) {
        *searchPath = NewCStringBlock(FieldText(search.searchPath, sizeof search.searchPath));
        if (!*searchPath)
            return memFullErr;
    }
    return status;
}

// Both texts are emptied first and stay empty when there is no source. A remote source has no
// path, so `fullPath` then repeats its name.
void GetCurrentDataSourceName(PMString& name, PMString* fullPath) {
    name = PMString("", PMString::kNoTranslate);
    if (fullPath)
        *fullPath = PMString("", PMString::kNoTranslate);
    std::string dataFilePath;
    const SourceKind kind = DescribeCurrentSource(&name, &dataFilePath);
    if (!fullPath || kind == SourceKind::kNone)
        return;
    *fullPath = kind == SourceKind::kFile ? PMString::FromUTF8(dataFilePath, PMString::kNoTranslate) : name;
}

void GetDataSourceNamePString(StringPtr name) {
    if (!name)
        return;
    PMString text;
    GetCurrentDataSourceName(text, nullptr);
    name[0] = 0;
    TLWPMStringToPlatformPString(text, name, 255);
}

void GetDataSourceBaseName(StringPtr name) {
    if (!name)
        return;
    name[0] = 0;
    PMString text;
    std::string dataFilePath;
    // Only file names lose their extension, since a dot in a remote source's name is part of it.
    // The last dot counts: "list.2024.csv" has it at index 9 and becomes "list.2024".
    if (DescribeCurrentSource(&text, &dataFilePath) == SourceKind::kFile) {
        // ".profile" is a name, not an extension.
        const int32 dot = text.LastIndexOfCharacter(u'.');
        if (dot > 0)
            text.Remove(dot, PMString::kToEnd);
    }
    TLWPMStringToPlatformPString(text, name, 255);
}

OSErr GetSourceDataType(const RecordDefinition* definition, const OpenSource* source, int16* dataType) {
    if (!definition || !dataType)
        return kNoSourceDataTypeErr;
    // A remote source has no index header, so its type comes from the definition, where 2 is
    // reported as 1 and other values pass unchanged. A file source is answered from the header of
    // its open index instead, which is why it fails without a database.
    if (GetDataAccessMode(definition->fixed.dataAccessMode) != kAccessFile) {
        const int16 type = definition->fixed.dataType;
        *dataType = type == 2 ? 1 : type;
        return noErr;
    }
    if (!source || !source->database)
        return kNoSourceDataTypeErr;
    *dataType = source->database->header.dataType;
    return noErr;
}

PMString GetDataFilePathText() {
    PMString text(kNoneKey);
    text.Translate();
    const RecordDefinition* definition = FindCurrentDefinition();
    if (!definition)
        return text;
    uint8 found = 0;
    uint8 ready = 0;
    char path[kSourcePathSize] = {0};
    // `found` is not tested here, unlike in DescribeCurrentSource: a path the check filled in is
    // shown even if the file is not there. The translated "none" text remains when the check fails
    // or the path is empty.
    if (CheckDataSourceStatus(definition, &found, &ready, path, nullptr, nullptr, noErr) == noErr && path[0])
        text = PMString::FromUTF8(FieldText(path, sizeof path), PMString::kNoTranslate);
    return text;
}

PMString GetRecordCountText(uint8 withLabel) {
    // This opens the current source and counts its records on each call. With the header option
    // on, 1235 records show as 1234, and a file holding nothing but its header record gives an
    // empty text, as does a source that cannot be opened.
    int32 count = CurrentRecordCount();
    // The header record holds the field names.
    if (gMergePrefs.headerOption && count > 0)
        --count;
    if (count <= 0)
        return PMString("", PMString::kNoTranslate);
    PMString number;
    TLWFormatThousands(number, count, ',');
    if (!withLabel)
        return number;
    PMString text(kRecordCountKey);
    text.Translate();
    ReplacePlaceholders(text, &number);
    return text;
}

// ---- export and import ----

OSErr ExportDefinitionsToPath(const char* path) {
    if (!path || path[0] == 0)
        return kEmptyPathErr;
    // `ring` is filled only when no current set exists and the definitions have to be loaded for
    // this export. `set` then points into it, so it has to outlive the save.
    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    OSErr status = noErr;
    if (!set) {
        status = LoadRecordDefinitionsFile(0, &ring, nullptr, status);
        set = ring;
    }
    // The save replaces a file only once the new one is whole; something other than a file in the way
    // is no file to replace.
    if (status == noErr && !TLWFileExists(path) && IDFile(path).Exists())
        status = kExportFileDeleteErr;
    status = SaveDefinitionSetAs(set, path, status);
    // This also runs after a failed load or save. When the current set was exported `ring` is
    // still null, so the set in use is not disposed of.
    DisposeDefinitionRing(&ring);
    return status;
}

OSErr ImportDefinitionsFromPath(const char* path) {
    if (!path || path[0] == 0)
        return kEmptyPathErr;
    uint8 cancelled = 0;
    const OSErr status = ImportCurrentDefinitions(&cancelled, GetCurrentDefinitionName(), path, noErr);
    // The set is marked changed whatever the import returned, and the import's own status is what
    // the caller gets.
    SetDefinitionsChanged();
    return status;
}

// Returns 1 while the data preview is open, which tells the caller not to change the definition.
// `warn` decides only whether the user sees an alert, not the answer.
int16 CheckDataPreviewLock(uint8 warn) {
    if (!LVTRDialogs().IsDataPreviewOpen())
        return 0;
    if (warn) {
        PMString text(kPreviewLockKey);
        text.Translate();
        CAlert::WarningAlert(text);
    }
    return 1;
}

namespace {
// The rules plug-in's answers to a rule set it was handed.
constexpr int16 kRulesVersionTooNew = -1024;

// Success and kRulesNotProcessed stay silent, two known failures have messages of their own, and
// any other answer is shown as its number. That number is marked as not translatable so that it
// appears as it is.
void ReportRuleSetAnswer(int16 answer) {
    if (answer == noErr || answer == kRulesNotProcessed)
        return;
    if (answer == kRulesVersionTooNew) {
        ShowErrorByKey("0x1B9E00kLVTRGavelinVersionError");
        return;
    }
    if (answer == memFullErr) {
        ShowErrorByKey("0x1B9E00kLVTRGavelinMemoryError");
        return;
    }
    PMString value;
    value.AppendNumber(answer);
    value.SetTranslatable(kFalse);
    ShowErrorByKeyWithArgs("0x1B9E00kLVTRGavelinError", &value, nullptr, nullptr);
}
} // namespace

void SelectCurrentDefinition(ConstStringPtr name) {
    // Cleared first, so that each early return below leaves no current definition rather than the
    // previous one.
    gCurrentDefinition = nullptr;
    Str255 chosen = {0};
    if (name)
        TLWCopyPStringMax(chosen, name, sizeof chosen);
    // Without a name the first definition of the current set is chosen. If the set yields none,
    // `chosen` stays empty and so does the current name.
    if (chosen[0] == 0) {
        GetCurrentDefinitionName()[0] = 0;
        RecordDefinition* first = nullptr;
        LastStatus = GetCurrentSetDefinitionByIndex(0, &first, LastStatus);
        if (LastStatus != noErr)
            return;
        if (first)
            TLWCopyPStringMax(chosen, first->fixed.name, sizeof chosen);
    }
    // The name is recorded before the lookup, so it stays in place even when the lookup fails and
    // gCurrentDefinition remains null.
    TLWCopyPStringMax(GetCurrentDefinitionName(), chosen, 256);
    RecordDefinition* definition = nullptr;
    LastStatus = FindDefinitionByName(chosen, &definition, LastStatus);
    if (LastStatus != noErr)
        return;
    gCurrentDefinition = definition;
    // A missing definition or rule set is handed to the rules client as null with length 0; the
    // call is still made. Its answer is only reported to the user and does not go into LastStatus,
    // so the definition stays selected even if its rules fail to load.
    Ptr ruleSet = definition ? definition->fixed.ruleSetData2 : nullptr;
    int32 length = ruleSet ? RuleSetBlobSize(ruleSet) : 0;
    ReportRuleSetAnswer(RulesLoadRuleSet(chosen, &ruleSet, &length));
}
