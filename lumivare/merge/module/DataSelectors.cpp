// Data services for other modules: the data file and its record count, the value of a variable link
// for a record (with its resolved file), the values of one link over all records, attaching a record
// definition to a document, and saving the current definition with the rules plug-in's rule set.
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "merge/module/ModuleSelectors.h"
#include "merge/pages/PageBuilding.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "TextEncoding.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "data/delimited/TransTable.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/FieldValues.h"
#include "merge/module/ModuleServer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/assets/LVTRAssetKinds.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Statuses of this family: unsigned numbers of the error table, carried in 16 bits.
constexpr uint16 kOpenStatus7 = 59468;
constexpr uint16 kOpenStatus6 = 59469;
constexpr uint16 kOpenStatus5 = 59470;
constexpr uint16 kOpenWarning4 = 59481;
constexpr uint16 kOpenWarning3 = 59482;
constexpr uint16 kOpenWarning2 = 59483;
constexpr uint16 kRecordFetchFailed = 59494;
constexpr uint16 kRecordNotFound = 59507;
constexpr uint16 kSourceStatus31 = 59518;
constexpr uint16 kSourceNotOpened = 59519;
constexpr uint16 kTransTableNotLoaded = 59521;
constexpr uint16 kLinkedTransTableNotLoaded = 59525;
constexpr uint16 kLinkNotFound = 59530;
constexpr uint16 kNoDocumentForEmbedded = 59531;
constexpr uint16 kEmbeddedNotAdopted = 59533;
constexpr uint16 kDefinitionNotFound = 59534;

constexpr int16 kRecordBeyondCount = -6042;
constexpr int16 kNoMatchLinkName = -6072;
constexpr int16 kMatchLinkUnknown = -6073;
constexpr int16 kValueLinkUnknown = -6074;
constexpr int16 kMatchFetchFailed = -6075;
constexpr int16 kValueFetchFailed = -6076;
constexpr int16 kCollectingStopped = -6028;
constexpr int16 kCollectingRecordNotFound = -6029;
constexpr int16 kCollectingRangeErr = -6026;

// A value this long or longer is text, never a picture file reference.
constexpr int32 kLongestFileValue = kAssetPathSize - 1;

int16 Code(uint16 number) {
    return static_cast<int16>(number);
}

bool LoadDefinitionTransTable(const RecordDefinition* definition) {
    const FlaggedStr255& table = definition->fixed.transTableImport;
    return LoadTransTable(table.on ? table.text : nullptr) == 0;
}

// The open of the current definition's source for another module, and its record count. A path the
// caller gives stands in for the file chooser while the module mode is set.
int16 OpenCurrentSourceForModule(const std::string& path, int32* count, int16* answer) {
    *count = 0;
    *answer = 0;
    std::memset(gPresetDataFilePath, 0, sizeof gPresetDataFilePath);
    std::memcpy(gPresetDataFilePath, path.data(), std::min(path.size(), sizeof gPresetDataFilePath - 1));
    RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return Code(kDefinitionNotFound);
    uint8 failed = 0;
    const OSErr opened = OpenCurrentDefinitionData(&failed, noErr, nullptr);
    const OSErr counted = failed ? opened : CountCurrentDefinitionRecords(1, count, answer, nullptr);
    if (failed || counted != noErr) {
        switch (*answer) {
        case -7:
            return Code(kOpenStatus7);
        case -6:
            return Code(kOpenStatus6);
        case -5:
            return Code(kOpenStatus5);
        default:
            return Code((failed ? opened : counted) == 31 ? kSourceStatus31 : kSourceNotOpened);
        }
    }
    definition = CurrentModuleDefinition();
    if (!definition || !LoadDefinitionTransTable(definition))
        return Code(kTransTableNotLoaded);
    switch (*answer) {
    case 4:
        return Code(kOpenWarning4);
    case 3:
        return Code(kOpenWarning3);
    case 2:
        return Code(kOpenWarning2);
    default:
        return 0;
    }
}

// The codes of the link-value family: 525 answers the interface's negative codes, the selectors
// 1208 / 1238 and 1242 the error table's.
struct LinkValueCodes {
    int16 noDefinition;
    int16 unknownLink;
    int16 transTable;
};
constexpr LinkValueCodes kLinkDataCodes{kModuleNoDefinitionErr, kModuleUnknownLinkErr, kModuleTransTableErr};
constexpr LinkValueCodes kTableCodes{static_cast<int16>(kDefinitionNotFound),
                                     static_cast<int16>(kLinkNotFound),
                                     static_cast<int16>(kTransTableNotLoaded)};

struct LinkValueRequest {
    ConstStringPtr linkName = nullptr;
    ConstStringPtr ruleName = nullptr;     // may be null
    int32 recordNumber = 0;                // 1-based; 0 or below: by key
    ConstStringPtr keyText = nullptr;      // may be null
    ConstStringPtr criteriaName = nullptr; // may be null
    uint8 resolveFile = 0;
    UIDRef item;       // the context of the link's rules and of relative paths
    UIDRef secondItem; // a second context item of the rules
};

struct LinkValueAnswer {
    Ptr value = nullptr;
    int32 length = 0;
    Ptr resolved = nullptr; // a NUL-terminated path
    int32 resolvedLength = 0;
};

void CopyName(uint8* field, int32 fieldSize, ConstStringPtr name) {
    if (name)
        TLWCopyPStringMax(field, name, fieldSize);
}

// The resolved file of a value taken as a picture reference: a memory-service copy of its path when
// a file was found.
int16 ResolveValueFile(const RecordDefinition* definition, const ExtractionRecord* link, int16 dataType,
                       const LinkValueRequest& request, LinkValueAnswer* answer) {
    char value[kAssetPathSize] = {0};
    std::memcpy(value, answer->value, static_cast<size_t>(answer->length));
    const PictureSearchEntry& search = definition->fixed.pictureSearch;
    char folder[kAssetPathSize] = {0};
    if (search.enable)
        std::memcpy(folder, search.searchPath, strnlen(search.searchPath, kAssetPathSize - 1));
    char resolved[kAssetPathSize] = {0};
    uint8 found = 0;
    const uint8 allowMaster = link->type == 3 ? gMergePrefs.allowMasterSpreadGroupPictures : 0;
    const int16 status = ResolveAssetFile(request.item.GetDataBase(), value, dataType != 0 ? 1 : 0, folder,
                                          search.subDirs, allowMaster, 0, 0, kHttpModeTestUrls, resolved,
                                          &found, nullptr, nullptr, nullptr, 0);
    if (status != 0 || !found || !resolved[0])
        return status;
    const size_t length = strnlen(resolved, sizeof resolved - 1);
    answer->resolved = TLWNewPtr(static_cast<uint32>(length + 1));
    if (!answer->resolved)
        return kModuleMemoryErr;
    std::memcpy(answer->resolved, resolved, length);
    answer->resolved[length] = 0;
    answer->resolvedLength = static_cast<int32>(length);
    return 0;
}

// The steps every selector of the link-value family shares.
int16 FetchLinkValueForModule(const LinkValueRequest& request, const LinkValueCodes& codes,
                              LinkValueAnswer* answer) {
    RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return codes.noDefinition;
    ExtractionRecord* extraction = nullptr;
    if (request.linkName && request.linkName[0] && request.linkName[0] < sizeof(Str31))
        FindExtractionRecordByName(definition, request.linkName, &extraction, noErr);
    if (!extraction)
        return codes.unknownLink;

    dbLinkRec link{};
    CopyName(link.extractionRecord, sizeof link.extractionRecord, request.linkName);
    CopyName(link.ruleName, sizeof link.ruleName, request.ruleName);
    int32 position = request.recordNumber - 1;
    if (request.recordNumber <= 0) {
        position = -1;
        CopyName(link.key, sizeof link.key, request.keyText);
        CopyName(link.searchCriteria, sizeof link.searchCriteria, request.criteriaName);
    }
    if (!LoadDefinitionTransTable(definition))
        return codes.transTable;
    LinkCurrentDataFile();

    int16 fetchStatus = 0;
    if (position >= 0) {
        Ptr substitute = nullptr;
        int32 substituteLength = 0;
        CheckRecordInRange(-1, position, &substitute, &substituteLength, &fetchStatus, noErr);
        if (substitute)
            TLWDisposePtr(substitute);
        if (fetchStatus == kFetchNoMatch)
            return Code(kRecordFetchFailed);
    }
    int16 dataType = 0;
    const OSErr status = GetLinkValueForRecord(&link, &position, &answer->length, &answer->value, nullptr,
                                               &dataType, &request.item, &request.secondItem);
    fetchStatus = link.status;
    const bool handOut = status == noErr && fetchStatus == kFetchFound && answer->value && answer->length > 0;
    if (!handOut) {
        if (answer->value)
            TLWDisposePtr(answer->value);
        answer->value = nullptr;
        answer->length = 0;
    }
    if (status != noErr)
        return status;
    if (fetchStatus == kFetchBadTag)
        return Code(kRecordNotFound);
    if (fetchStatus != kFetchFound && fetchStatus != kFetchNoData)
        return Code(kRecordFetchFailed);
    if (!request.resolveFile || !answer->value || answer->length > kLongestFileValue)
        return 0;
    // Syncing the source may have replaced the definition while the value was fetched.
    definition = CurrentModuleDefinition();
    if (!definition)
        return 0;
    FindExtractionRecordByName(definition, request.linkName, &extraction, noErr);
    return extraction ? ResolveValueFile(definition, extraction, dataType, request, answer) : 0;
}

void HandOutBlock(const ModuleCall& call, int n, Ptr block) {
    if (auto* out = call.SlotAs<Ptr>(n)) {
        *out = block;
        return;
    }
    if (block)
        TLWDisposePtr(block);
}

// The module mode for the length of one data call, so that the data layer asks nobody.
class ModuleModeForCall {
public:
    ModuleModeForCall() { gModuleMode = 1; }
    ~ModuleModeForCall() { gModuleMode = 0; }
    ModuleModeForCall(const ModuleModeForCall&) = delete;
    ModuleModeForCall& operator=(const ModuleModeForCall&) = delete;
};

int16 ServeLinkValueSlots(const ModuleCall& call, const LinkValueRequest& request, int valueSlot,
                          int lengthSlot, int resolvedSlot) {
    for (int n : {valueSlot, resolvedSlot})
        if (auto* out = call.SlotAs<Ptr>(n))
            *out = nullptr;
    call.SetInt32(lengthSlot, 0);
    ModuleModeForCall moduleMode;
    LinkValueAnswer answer;
    const int16 result = FetchLinkValueForModule(request, kTableCodes, &answer);
    call.SetInt32(lengthSlot, answer.length);
    HandOutBlock(call, valueSlot, answer.value);
    HandOutBlock(call, resolvedSlot, answer.resolved);
    return result;
}
} // namespace

int16 ServeOpenDataFile(const ModuleCall& call) {
    ModuleResultRecord* record = call.record;
    std::string path;
    // A path that fills its buffer without a NUL is taken as none.
    ReadBoundedCString(reinterpret_cast<const char*>(record->text), sizeof record->text, &path);
    int32 count = 0;
    int16 answer = 0;
    const int16 result = OpenCurrentSourceForModule(path, &count, &answer);
    record->recordCount = count;
    record->headerFlag = gMergePrefs.headerOption;
    record->openStatus = answer;
    gModuleMode = 0;
    return result;
}

int16 ServeOpenDataFileCount(const ModuleCall& call) {
    call.SetInt32(2, 0);
    std::string path;
    if (!call.CString(1, kModulePathSize, &path))
        return Code(kSourceNotOpened);
    gModuleMode = 1;
    int32 count = 0;
    int16 answer = 0;
    const int16 result = OpenCurrentSourceForModule(path, &count, &answer);
    call.SetInt32(2, count);
    return result;
}

int16 ServeRecordCountInfo(const ModuleCall& call) {
    ModuleResultRecord* record = call.record;
    const bool indexActive = gActiveRecordList.count > 0;
    record->indexActive = indexActive ? 1 : 0;
    int32 count = gActiveRecordList.count;
    if (!indexActive)
        CountCurrentDefinitionRecords(1, &count, nullptr, nullptr);
    record->recordCount = count;
    record->headerFlag = gMergePrefs.headerOption;
    return 0;
}

int16 ServeLinkData(const ModuleCall& call) {
    // The inputs are read before the outputs that share their places are cleared.
    LinkValueRequest request;
    Str255 linkName, keyText, criteriaName;
    TLWCopyPString(linkName, call.record->text);
    request.linkName = linkName;
    request.resolveFile = call.Option(0);
    request.recordNumber = call.Number(1);
    if (call.data) {
        TLWCopyPString(keyText, call.data->keyText);
        TLWCopyPString(criteriaName, call.data->criteriaName);
        request.keyText = keyText;
        request.criteriaName = criteriaName;
    }
    request.item = call.Ref(1);
    request.secondItem = call.Ref(2);
    if (call.data) {
        SetModuleSlot(call.data->slots, 1, nullptr);
        SetModuleSlot(call.data->slots, 2, nullptr);
        call.data->numbers[0] = 0;
        call.data->numbers[1] = 0;
    }
    LinkValueAnswer answer;
    const int16 result = FetchLinkValueForModule(request, kLinkDataCodes, &answer);
    if (!call.data) {
        TLWDisposePtr(answer.value);
        TLWDisposePtr(answer.resolved);
        return result;
    }
    SetModuleSlot(call.data->slots, 1, answer.value);
    call.data->numbers[0] = answer.length;
    SetModuleSlot(call.data->slots, 2, answer.resolved);
    call.data->numbers[1] = answer.resolvedLength;
    return result;
}

int16 ServeLinkDataByNumber(const ModuleCall& call) {
    const int32 number = call.Int32(1);
    int32 count = 0;
    // The count is the data file's: a first call of the session finds it linked, as the fetch would.
    LinkCurrentDataFile();
    CountCurrentDefinitionRecords(1, &count, nullptr, nullptr);
    if (number > count) {
        for (int n : {4, 6})
            if (auto* out = call.SlotAs<Ptr>(n))
                *out = nullptr;
        call.SetInt32(5, 0);
        return kRecordBeyondCount;
    }
    LinkValueRequest request;
    request.recordNumber = number;
    request.linkName = call.PString(2);
    request.resolveFile = call.Byte(3);
    request.ruleName = call.PString(7);
    request.item = call.Ref(8);
    return ServeLinkValueSlots(call, request, 4, 5, 6);
}

int16 ServeLinkDataByKey(const ModuleCall& call) {
    LinkValueRequest request;
    request.recordNumber = 0;
    request.keyText = call.PString(1);
    request.linkName = call.PString(2);
    request.ruleName = call.PString(3);
    request.criteriaName = call.PString(4);
    request.resolveFile = call.Byte(5);
    request.item = call.Ref(9);
    return ServeLinkValueSlots(call, request, 6, 7, 8);
}

namespace {
// The whole value: a value longer than a Pascal string holds is not cut.
PMString ValueAsString(const char* value, int32 length, int16 dataType) {
    const std::string bytes(value ? value : "", value ? static_cast<size_t>(length) : 0);
    if (dataType != 0)
        return PMString::FromUTF8(bytes, PMString::kNoTranslate);
    return PMString(host::PlatformToUTF16(bytes), PMString::kNoTranslate);
}

bool ValuesMatch(Ptr value, int32 length, int16 dataType, const PMString& wanted, uint8 caseOption) {
    if (dataType != 0)
        return ValueAsString(value, length, dataType).IsEqual(wanted, caseOption ? kTrue : kFalse);
    const std::string platform = wanted.GetPlatformString();
    return CompareFieldText(caseOption, reinterpret_cast<const uint8*>(value ? value : ""),
                            value ? length : 0, reinterpret_cast<const uint8*>(platform.data()),
                            static_cast<int32>(platform.size()), 0, nullptr) == 0;
}

// The values of one link over the records of the current source; the module mode is raised by the
// caller for the whole walk.
int16 CollectLinkValues(const ModuleCall& call, std::vector<ModuleValueEntry>* list) {
    ConstStringPtr matchName = call.PString(1);
    if (!matchName[0])
        return kNoMatchLinkName;
    RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return kModuleNoDefinitionErr;
    ExtractionRecord* record = nullptr;
    FindExtractionRecordByName(definition, matchName, &record, noErr);
    if (!record)
        return kMatchLinkUnknown;
    ConstStringPtr valueName = call.PString(3);
    if (valueName[0]) {
        record = nullptr;
        FindExtractionRecordByName(definition, valueName, &record, noErr);
        if (!record)
            return kValueLinkUnknown;
    }
    OpenSource* source = nullptr;
    int16 answer = 0;
    int16 dataType = 0;
    Str255 report = {0};
    OSErr status =
        OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, &dataType, report, noErr, nullptr);
    if (status != noErr || !source)
        return kModuleOpenErr;
    Str255 definitionName;
    TLWCopyPString(definitionName, definition->fixed.name);
    if (SyncDefinitionWithDataSource(definitionName, source, &definition, noErr) != noErr || !definition)
        return kModuleDefinitionSyncErr;
    int32 count = 0;
    if (CountRecords(source, 1, &count, noErr) != noErr)
        return kModuleCountErr;
    if (!LoadDefinitionTransTable(definition))
        return kModuleTransTableErr;

    const auto* wanted = call.SlotAs<const PMString>(2);
    const uint8 caseOption = call.Byte(4);
    const uint8 skipFirst = call.Byte(5);
    const uint8 unique = call.Byte(6);
    for (int32 index = skipFirst ? 1 : 0; index < count; ++index) {
        if (wanted && !wanted->empty()) {
            Ptr value = nullptr;
            int32 length = 0;
            int16 fetchStatus = 0;
            status = FetchExtractionRecordValue(definition, source, matchName, index, dataType, &value,
                                                &length, &fetchStatus, noErr);
            const bool matches = status == noErr && ValuesMatch(value, length, dataType, *wanted, caseOption);
            if (value)
                TLWDisposePtr(value);
            if (status != noErr)
                return kMatchFetchFailed;
            if (!matches)
                continue;
        }
        if (!valueName[0])
            continue;
        Ptr value = nullptr;
        int32 length = 0;
        int16 fetchStatus = 0;
        status = FetchExtractionRecordValue(definition, source, valueName, index, dataType, &value, &length,
                                            &fetchStatus, noErr);
        PMString text = ValueAsString(value, length, dataType);
        if (value)
            TLWDisposePtr(value);
        if (status != noErr)
            return kValueFetchFailed;
        if (!list)
            continue;
        const bool seen =
            unique && std::any_of(list->begin(), list->end(),
                                  [&](const ModuleValueEntry& entry) { return entry.text == text; });
        if (!seen)
            list->push_back(ModuleValueEntry{text, skipFirst ? index : index + 1});
    }
    return 0;
}

// Puts the name into the front document's link record and writes it there: false when the write
// failed (after its alert).
bool WriteDocumentLink(IDocument* document, ConstStringPtr name) {
    if (!document)
        return true;
    // A link that could not be read for want of memory is not written over with another's fields.
    bool noMemory = false;
    ReadDocumentLinkOrCurrent(document, &noMemory);
    if (noMemory) {
        ShowErrorByKey("0x1B9B00kLVTRErrorSavingSlugWithDocument");
        return false;
    }
    TLWCopyPStringMax(gDocumentDDFLink.definitionName, name, sizeof gDocumentDDFLink.definitionName);
    if (AccessDdfLinkRecord(document, kSlugWrite, &gDocumentDDFLink,
                            GetSlugRecordMode(kSlugDefinitionLink, gOperatingMode)))
        return true;
    ShowErrorByKey("0x1B9B00kLVTRErrorSavingSlugWithDocument");
    return false;
}

// Adopts the document's embedded definition (its first) and makes it current.
int16 AdoptEmbeddedDefinition(IDocument* document) {
    if (!document)
        return Code(kNoDocumentForEmbedded);
    Handle embedded = nullptr;
    if (!AccessEmbeddedDdf(document, kSlugRead, &embedded,
                           GetSlugRecordMode(kSlugEmbeddedDefinitions, gOperatingMode)) ||
        !embedded)
        return Code(kEmbeddedNotAdopted);
    Str255 firstName = {0};
    OSErr status = GetDefinitionNameFromHandle(embedded, 0, firstName, noErr);
    if (status != noErr || !firstName[0]) {
        TLWDisposeHandle(embedded);
        return Code(kEmbeddedNotAdopted);
    }
    WriteDocumentLink(document, firstName);
    Str255 adopted;
    TLWCopyPString(adopted, firstName);
    if (gMergePrefs.fixedEmbeddedName)
        GetMessageText(adopted, lvmsg::kFixedEmbeddedName);
    status = AdoptDocumentDefinition(firstName, adopted, embedded, noErr, 0);
    TLWDisposeHandle(embedded);
    if (status != noErr)
        return Code(kEmbeddedNotAdopted);
    SelectCurrentDefinition(adopted);
    if (gMergePrefs.fixedEmbeddedName)
        WriteDocumentLink(document, adopted);
    SetDefinitionsChanged();
    return 0;
}

int16 LinkDdfToDocument(IDocument* document, ConstStringPtr name) {
    if (name[0]) {
        RecordDefinition* named = nullptr;
        FindDefinitionByName(name, &named, noErr);
        if (!named)
            return Code(kDefinitionNotFound);
        Str255 chosen;
        TLWCopyPString(chosen, name);
        SelectCurrentDefinition(chosen);
        WriteDocumentLink(document, chosen);
        SetDefinitionsChanged();
    } else if (const int16 adopted = AdoptEmbeddedDefinition(document)) {
        return adopted;
    }
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return Code(kDefinitionNotFound);
    if (definition->fixed.transTableImport.on && !LoadDefinitionTransTable(definition))
        return Code(kLinkedTransTableNotLoaded);
    return 0;
}

// Stores the current definition back, with the rule set block when one is given, and copies it into
// the front document.
OSErr StoreCurrentDefinition(Ptr* ruleSet) {
    auto* request = reinterpret_cast<DefinitionUpdateRecord*>(TLWNewPtr(sizeof(DefinitionUpdateRecord)));
    if (!request)
        return kModuleMemoryErr;
    TLWZeroBytes(request, sizeof *request);
    TLWCopyPStringMax(request->name, GetCurrentDefinitionName(), sizeof request->name);
    request->operation = kRequestGet;
    request->result = -1;
    OSErr status = AccessCurrentRecordDefinition(request, noErr);
    if (status == noErr && request->result == 0) {
        request->definition.ruleSetData2 = reinterpret_cast<Ptr>(ruleSet);
        request->operation = kRequestStore;
        status = AccessCurrentRecordDefinition(request, status);
    }
    TLWDisposePtr(reinterpret_cast<Ptr>(request));
    return StoreDefinitionInFrontDocument(status);
}
} // namespace

int16 ServeLinkValuesOfAllRecords(const ModuleCall& call) {
    auto* list = call.SlotAs<std::vector<ModuleValueEntry>>(7);
    if (list)
        list->clear();
    // Raised for the walk and cleared on every way out, so that later alerts of the user are shown.
    ModuleModeForCall moduleMode;
    return CollectLinkValues(call, list);
}

int16 ServeRecordLinkValues(const ModuleCall& call) {
    call.SetInt32(3, 0);
    auto* list = call.SlotAs<std::vector<ModuleValueEntry>>(4);
    if (list)
        list->clear();
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return kModuleNoDefinitionErr;
    const auto* range = call.SlotAs<const ModuleRecordRange>(1);
    const auto* pairs = call.SlotAs<const std::vector<ModuleLinkNamePair>>(2);
    if (!range || !pairs || pairs->empty())
        return 1;
    if (range->first < 1 || range->last < range->first)
        return kCollectingRangeErr;
    // All the listed links make one group: each record's values are joined into one text.
    std::vector<RecordLinkGroup> groups(1);
    for (const ModuleLinkNamePair& pair : *pairs) {
        // A length byte that runs past its 32-byte field is no name of a variable link.
        if (pair.linkName[0] >= sizeof pair.linkName || pair.ruleName[0] >= sizeof pair.ruleName)
            return 1;
        groups[0].pairs.emplace_back(
            std::string(reinterpret_cast<const char*>(pair.linkName + 1), pair.linkName[0]),
            std::string(reinterpret_cast<const char*>(pair.ruleName + 1), pair.ruleName[0]));
    }
    if (!LoadDefinitionTransTable(definition))
        return kModuleTransTableErr;
    LinkCurrentDataFile();
    // A record past the source's last is not found: the walk ends there rather than fetch the no-data
    // value each of them would give, as many times as a peer's range asks.
    int32 count = 0;
    if (CountCurrentDefinitionRecords(1, &count, nullptr, nullptr) != noErr)
        return kCollectingStopped;
    const int32 first = range->first - 1;
    // The last record is included; its position ends the walk one further on.
    const int32 end = std::min(range->last, count);
    std::vector<RecordLinkValues> values;
    int16 stop = 0;
    OSErr status = noErr;
    if (first < end)
        status = CollectRecordLinkValues(groups, &first, &end, &values, &stop, noErr);
    if (stop == 0 && status == noErr && range->last > count)
        stop = kFetchBadTag;
    call.SetInt32(3, stop);
    if (list)
        for (const RecordLinkValues& value : values)
            list->push_back(ModuleValueEntry{
                ValueAsString(value.text.data(), static_cast<int32>(value.text.size()), value.textKind),
                value.position + 1});
    if (stop == kFetchBadTag)
        return kCollectingRecordNotFound;
    return stop != 0 || status != noErr ? kCollectingStopped : 0;
}

int16 ServeLinkDefinitionToDocument(const ModuleCall& call) {
    InterfacePtr<IDocument> given(call.Ref(1), UseDefaultIID());
    IDocument* document = given ? given.get() : GetFrontDocument();
    const int16 result = LinkDdfToDocument(document, call.PString(2));
    if (result == 0 && call.Byte(3) == 1)
        return SetDefinitionRecordDelimiter(GetCurrentDefinitionName(), 3);
    return result;
}

// The caller asked for a save: the definitions file is written now, not at the next idle run, which
// may never come when the host quits right after the rules builder closes.
int16 ServeSaveDefinition(const ModuleCall&) {
    const OSErr status = StoreCurrentDefinition(nullptr);
    SetDefinitionsChanged();
    LastStatus = SaveCurrentDefinitions(status);
    return 0;
}

int16 ServeSaveDefinitionWithRules(const ModuleCall&) {
    Ptr ruleSet = nullptr;
    int32 length = 0;
    RulesSerializeRuleSet(&ruleSet, &length);
    const OSErr status = StoreCurrentDefinition(ruleSet ? &ruleSet : nullptr);
    if (ruleSet)
        TLWDisposePtr(ruleSet);
    if (status == noErr)
        WriteDocumentLink(GetFrontDocument(), GetCurrentDefinitionName());
    SetDefinitionsChanged();
    LastStatus = SaveCurrentDefinitions(status);
    return 0;
}

int16 ServeResendRules(const ModuleCall&) {
    Str255 name;
    TLWCopyPString(name, GetCurrentDefinitionName());
    SelectCurrentDefinition(name);
    return 0;
}
