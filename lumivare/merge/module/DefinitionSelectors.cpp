// Selectors of the interface itself, the operating mode, and the current record definition's fields,
// links and search criteria.
#include "foundation/messages/LVTRMessages.h"
#include "merge/module/ModuleSelectors.h"

#include "IActionManager.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/FieldValues.h"
#include "merge/module/ModuleServer.h"
#include "merge/records/RecordOrder.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "widgets/TLWFrontDocument.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int16 kFieldIndexOutOfRangeErr = -6048;
constexpr int16 kFieldNameUnknownErr = -6049;
constexpr int32 kDefinitionsDialogView = 252;
constexpr char kVersionText[] = LUMIVARE_VERSION_TEXT;

// A null definition, a null name and an empty name all skip the lookup and give null, the same
// answer as a name with no match, so callers test only the result.
ExtractionRecord* FindLink(const RecordDefinition* definition, ConstStringPtr name) {
    ExtractionRecord* record = nullptr;
    if (definition && name && name[0])
        FindExtractionRecordByName(definition, name, &record, noErr);
    return record;
}

// The table is taken to be packed from the front: counting stops at the first null or at size,
// whichever comes first. A table of four holding a, b, null, c therefore counts as 2, and a full
// one as 4.
template <class Record> int32 CountRecords(Record* const* table, int32 size) {
    int32 count = 0;
    while (count < size && table[count])
        ++count;
    return count;
}

// Only the length byte is zeroed, which is enough to make a Pascal string empty; a slot the caller
// left null is passed over.
void ClearPString(uint8* text) {
    if (text)
        text[0] = 0;
}
} // namespace

int16 ServeInterfaceVersion(const ModuleCall& call) {
    call.data->versionMajor = kModuleInterfaceMajor;
    call.data->versionMinor = kModuleInterfaceMinor;
    return 0;
}

int16 ServeNothing(const ModuleCall&) {
    return 0;
}

int16 ServeActiveMode(const ModuleCall& call) {
    // The caller's layout: slot 1 the int16 mode, slot 2 one option byte; nothing beyond it is written.
    call.SetInt16(1, gOperatingMode);
    // The key field option is reported only in VDP mode; in the other modes the byte is written as
    // 0, so the caller never reads a leftover value.
    call.SetByte(2, gOperatingMode == kOperatingModeVDP ? gMergePrefs.keyFieldDisabled : 0);
    return 0;
}

int16 ServeCatalogMode(const ModuleCall&) {
    return SwitchModuleMode(kOperatingModeCatalog, 0);
}

int16 ServeVDPMode(const ModuleCall&) {
    return SwitchModuleMode(kOperatingModeVDP, 0);
}

// The caller receives a pointer to a constant with static storage, not a copy, so it must neither
// free the text nor write to it.
int16 ServeVersionText(const ModuleCall& call) {
    if (auto* out = call.SlotAs<const char*>(1))
        *out = kVersionText;
    return 0;
}

int16 ServeLinkName(const ModuleCall& call) {
    ModuleResultRecord* record = call.record;
    // Emptied before the checks, so that on both error returns the caller finds an empty name and
    // not the text it passed in.
    record->text[0] = 0;
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return kModuleNoDefinitionErr;
    ExtractionRecord* link = nullptr;
    GetExtractionRecordByIndex(definition, record->inputNumber, &link, noErr);
    if (!link)
        return kModuleUnknownLinkErr;
    TLWCopyPStringMax(record->text, link->name, sizeof record->text);
    // The link stores its field by name, so the index is looked up afresh in the current
    // definition at each call.
    record->outputNumber = GetFieldIndexByName(definition, link->field);
    std::memset(record->cleared40, 0, sizeof record->cleared40);
    // The stored value is reduced to a flag here: 2 is reported as 1, while 0 and negative values
    // are reported as 0.
    record->outputFlag = link->deleteline > 0 ? 1 : 0;
    record->outputValue = link->nodata;
    return 0;
}

// The answer is a status and not a boolean: 0 means the link exists, and the two error codes tell
// a missing definition from an unknown name.
int16 ServeIsLinkKnown(const ModuleCall& call) {
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return kModuleNoDefinitionErr;
    return FindLink(definition, call.record->text) ? 0 : kModuleUnknownLinkErr;
}

int16 ServeDefinitionName(const ModuleCall& call) {
    ModuleResultRecord* record = call.record;
    TLWCopyPStringMax(record->text, GetCurrentDefinitionName(), sizeof record->text);
    if (record->nameBuffer) {
        // The front document's linked definition, which a document without a link takes as the current.
        ReadDocumentLinkOrCurrent(GetFrontDocument());
        // The destination is a bare pointer, so sizeof cannot give its room; the caller must
        // supply 256 bytes, enough for a length byte and 255 characters.
        TLWCopyPStringMax(record->nameBuffer, gDocumentDDFLink.definitionName, 256);
    }
    return 0;
}

int16 ServeRestoreDocumentDefinition(const ModuleCall&) {
    return RestoreMissingDocumentDefinition(&gDefinitionsChanged);
}

int16 ServeDataSourceName(const ModuleCall& call) {
    GetDataSourceNamePString(call.record->text);
    return 0;
}

// The result is 0 whether or not the lock kept the dialog closed, so a caller cannot tell from it
// that the dialog was shown.
int16 ServeDefinitionsDialog(const ModuleCall&) {
    if (CheckDataPreviewLock(1) == 0)
        RunDialogById(kDefinitionsDialogView, 1, 0, -1, -1, 0);
    return 0;
}

// Slot 1 names the link and slot 2 receives its type. Slot 2 is zeroed first, so both error
// returns leave 0 there.
int16 ServeLinkType(const ModuleCall& call) {
    call.SetInt16(2, 0);
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return kModuleNoDefinitionErr;
    const ExtractionRecord* link = FindLink(definition, call.PString(1));
    if (!link)
        return kModuleUnknownLinkErr;
    call.SetInt16(2, link->type);
    return 0;
}

// Works in two directions: a name in slot 2 gives its index, and with an empty name the index in
// slot 1 gives the name. The name wins when both are passed. Slots 3 and 4 carry the pair back and
// are cleared first, so a failed lookup leaves 0 and an empty string; since 0 is also written
// then, the caller must go by the status.
int16 ServeFieldLookup(const ModuleCall& call) {
    call.SetInt32(3, 0);
    ClearPString(call.SlotAs<uint8>(4));
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return 1;
    ConstStringPtr name = call.PString(2);
    if (name[0]) {
        const int16 index = GetFieldIndexByName(definition, name);
        if (index < 0)
            return kFieldNameUnknownErr;
        call.SetInt32(3, index);
        // The name goes back as the caller spelled it, not as the definition's table holds it.
        call.SetPString(4, name);
        return 0;
    }
    const int16 index = call.Int16(1);
    Str255 found = {0};
    uint8 outOfRange = 0;
    FindFieldNameInTable(definition->fixed.fieldName, index, found, &outOfRange, noErr);
    // An index that yields an empty name is refused with the same error as one outside the table.
    if (outOfRange || !found[0])
        return kFieldIndexOutOfRangeErr;
    call.SetInt32(3, index);
    call.SetPString(4, found);
    return 0;
}

// Answers three kinds of request: by name in slot 3, by index in slot 2, or, with neither, just
// the number of criteria in slot 7. The three clearing loops together cover slots 5 to 22, so an
// early return never leaves old values in an output.
int16 ServeSearchCriteriaInfo(const ModuleCall& call) {
    for (int n : {5, 7, 8})
        call.SetInt32(n, 0);
    for (int n : {9, 10, 12, 14, 17, 20})
        call.SetByte(n, 0);
    for (int n : {6, 11, 13, 15, 16, 18, 19, 21, 22})
        ClearPString(call.SlotAs<uint8>(n));
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return 1;
    ConstStringPtr name = call.PString(3);
    const int32* index = call.SlotAs<const int32>(2);
    // This test also protects the lookup by index below: once past it with an empty name, the
    // index pointer is known to be set and its value is 0 or more.
    if (!name[0] && (!index || *index < 0)) {
        call.SetInt32(7, CountRecords(definition->searchCriteria, kMaxSearchCriteria));
        return 0;
    }
    SearchCriteria* criteria = nullptr;
    if (name[0]) {
        uint8 named = 0;
        FindSearchCriteriaByName(definition, name, &criteria, &named, noErr);
        if (criteria && !named)
            criteria = nullptr; // the lookup's fallback to the first is not the criteria asked for
    } else {
        GetSearchCriteriaByIndex(definition, *index, &criteria, noErr);
    }
    if (!criteria)
        return 1;
    // The position is found from the criteria itself, so that a request by name also learns its
    // index; -1 stays in place if the lookup writes nothing.
    int32 found = -1;
    GetSearchCriteriaIndex(definition, criteria, &found, noErr);
    call.SetInt32(5, found);
    call.SetPString(6, criteria->name);
    if (call.Slot(1) && call.Byte(4))
        call.SetInt32(7, 0);
    call.SetInt32(8, criteria->context);
    call.SetByte(9, criteria->caseSense);
    call.SetByte(10, criteria->prefix.on);
    call.SetPString(11, criteria->prefix.text);
    call.SetByte(12, criteria->suffix.on);
    call.SetPString(13, criteria->suffix.text);
    // Each search takes three slots: i = 0 fills 14, 15 and 16, i = 1 fills 17 to 19, and i = 2
    // fills 20 to 22. The clearing lists at the top stop at 22, so more searches would need them
    // extended.
    for (int i = 0; i < kFieldSearchSlots; ++i) {
        const FieldSearch& search = criteria->fieldSearch[i];
        call.SetByte(14 + 3 * i, search.enable);
        call.SetPString(15 + 3 * i, search.field);
        call.SetPString(16 + 3 * i, search.string);
    }
    return 0;
}

// Slot 1 is input and output at once: the placeholders are expanded in the caller's own string,
// which is why a missing slot 1 is the one case refused here.
int16 ServeExpandTokens(const ModuleCall& call) {
    auto* text = call.SlotAs<PMString>(1);
    if (!text)
        return 1;
    LinkCurrentDataFile();
    // The rules client counts records from 0, as the positions of the data file do.
    ExpandFieldPlaceholders(*text, call.Int32(2), 1, nullptr, call.Ref(3));
    return 0;
}

// Slots 1 and 2 are mapped in place through their pointers, the first record with 1 and the last
// with -1, and either may be absent. The remaining slots are read from the merge state and do not
// depend on that mapping.
int16 ServeMapRecordNumbers(const ModuleCall& call) {
    const int16 keep = call.Int16(7);
    if (auto* first = call.SlotAs<int32>(1))
        MapPositionSkippingExcluded(first, 1, &keep);
    if (auto* last = call.SlotAs<int32>(2))
        MapPositionSkippingExcluded(last, -1, &keep);
    call.SetInt32(3, gMergeState.startFirstRecord);
    call.SetInt32(4, gMergeState.startLastRecord);
    // A mode of 0 or below is reported as 1, so the caller always receives a positive number.
    call.SetInt32(5, gMergeState.impositionMode > 0 ? gMergeState.impositionMode : 1);
    call.SetInt16(6, gMergeState.impositionMode == kImposeStackSubset ? 1 : 0);
    return 0;
}

// Hands out the address of the list inside the merge state, not a copy: the caller must not free
// it, and later changes to the list show through it. An empty list is given as null.
int16 ServeCopyCounts(const ModuleCall& call) {
    auto* out = call.SlotAs<const void*>(1);
    if (out)
        *out = gMergeState.copiesList.count > 0 ? &gMergeState.copiesList : nullptr;
    return 0;
}

// The new path is read before the old one is released, so a slot that cannot be read leaves the
// current log path in force. An empty path is valid and leaves no log path set.
int16 ServeErrorLogPath(const ModuleCall& call) {
    std::string path;
    if (!call.CString(1, kModulePathSize, &path))
        return 1;
    if (gErrorLogPath) {
        TLWDisposePtr(gErrorLogPath);
        // Reset at once, because the returns for an empty path and for a failed allocation would
        // otherwise leave the global pointing at released memory.
        gErrorLogPath = nullptr;
    }
    if (path.empty())
        return 0;
    gErrorLogPath = TLWNewPtr(static_cast<uint32>(path.size() + 1));
    if (!gErrorLogPath)
        return kModuleMemoryErr;
    std::memcpy(gErrorLogPath, path.c_str(), path.size() + 1);
    // An earlier file at this path is deleted so that the log starts empty; the result is ignored,
    // since there may be no such file.
    std::remove(gErrorLogPath);
    return 0;
}

// Slot 4 is cleared first and filled only when the transfer returns 0, so a name there means that
// a definition was adopted.
int16 ServeTransferDefinition(const ModuleCall& call) {
    auto* name = call.SlotAs<PMString>(4);
    if (name)
        name->Clear();
    InterfacePtr<IDocument> source(call.Ref(1), UseDefaultIID());
    InterfacePtr<IDocument> target(call.Ref(2), UseDefaultIID());
    const uint8 force = call.Int16(3) != 0 ? 1 : 0;
    Str255 adopted = {0};
    const int16 result = TransferEmbeddedDefinition(source.get(), target.get(), &force, adopted);
    // This one error is translated for the caller. 59534 is beyond the int16 range and arrives as
    // 59534 - 65536 = -6002.
    if (result == kNoEmbeddedDefinitionErr)
        return 59534;
    if (result == 0 && name)
        TLWPlatformPStringToPMString(*name, adopted, 0);
    return result;
}

int16 ServeExportDefinitions(const ModuleCall& call) {
    std::string path;
    if (!call.CString(1, kModulePathSize, &path))
        return -1;
    // Written beside the old file and swapped in, so a failed write leaves the old one whole.
    return ExportDefinitionsToPath(path.c_str());
}

int16 ServeImportDefinitions(const ModuleCall& call) {
    std::string path;
    if (!call.CString(1, kModulePathSize, &path))
        return -1;
    return ImportDefinitionsFromPath(path.c_str());
}

// Opens the dialog by performing its action. A result of 0 says that the action was requested, not
// that the user confirmed anything; -1 means there was no action manager.
int16 ServeSearchCriteriaDialog(const ModuleCall&) {
    constexpr ActionID kSearchCriteriaDialogAction{kLVTRPrefix + 0x1D};
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    if (!actions)
        return -1;
    actions->PerformAction(nullptr, kSearchCriteriaDialogAction);
    return 0;
}
