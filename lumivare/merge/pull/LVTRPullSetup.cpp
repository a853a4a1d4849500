/*
 * Opens the definition and source that a pull works with, and supplies the steps that shape and
 * judge a single link's value. OpenPullDefinition has to succeed before links are filled;
 * JoinPrefixAndSuffix and CopyNoDataSubstitute then build value blocks, and TallyLinkValueStatus
 * turns the settled status into counts, flags and a stop answer. The two value helpers take a
 * status and hand one back, so calls can be chained without a test after each. Failures of the
 * translation tables also go to the global LastStatus.
 */
#include "merge/pull/LVTRPullSetup.h"

#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/TransTable.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeLists.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstring>

OSErr OpenPullDefinition(RecordDefinition** definition, OpenSource** source, int16* recordState,
                         int16* utf8) {
    // One missing pointer is enough for a new lookup, so a definition given without a source is
    // replaced by the one in effect. When both are given, only the translation tables below are
    // loaded.
    if (!*definition || !*source) {
        RecordDefinition* found = nullptr;
        if (FindDefinitionByName(GetEffectiveDefinitionName(), &found, noErr) != noErr || !found)
            return 1;
        *definition = found;
        // Outside a merge and without an open record range no source is opened, so *source can
        // still be null when the function returns noErr.
        if (gMergeState.mergeRunning || gMergeState.recordRangeOpen) {
            int16 answer = 0;
            int16 dataType = 0;
            OSErr opened = OpenDataSourceForDefinition(*definition, 0, 0, 0, source, &answer, &dataType,
                                                       nullptr, noErr, nullptr);
            if (opened != noErr || !*source)
                return 1;
            *recordState = answer;
            *utf8 = dataType != 0 ? 1 : 0;
            Str255 name;
            // The name is copied out first because the sync call also receives the definition
            // pointer itself and may change it.
            TLWCopyPStringMax(name, (*definition)->fixed.name, sizeof name);
            if (SyncDefinitionWithDataSource(name, *source, definition, noErr) != noErr || !*definition)
                return 1;
        }
    }
    const DefinitionFixedPart& fixed = (*definition)->fixed;
    if (LoadTransTable(fixed.transTableImport.on ? fixed.transTableImport.text : nullptr) != 0) {
        LastStatus = kPullImportTransTableErr;
        return kPullImportTransTableErr;
    }
    if (LoadExportTransTable(fixed.transTableExport.on ? fixed.transTableExport.text : nullptr) != 0) {
        LastStatus = kPullExportTransTableErr;
        return kPullExportTransTableErr;
    }
    return noErr;
}

bool IsKeywordCandidate(const ExtractionRecord* extraction) {
    // These are Pascal strings: byte 0 is the length and byte 1 the first character, so the length
    // has to be tested before the underscore.
    ConstStringPtr keyword = extraction->dataFunction[0] != 0 ? extraction->dataFunction : extraction->name;
    return keyword[0] != 0 && keyword[1] == '_';
}

OSErr JoinPrefixAndSuffix(const ExtractionRecord* extraction, uint8 utf8, Ptr* value, int32* length,
                          OSErr status) {
    if (status != noErr || !extraction || (!extraction->prefix.on && !extraction->suffix.on))
        return status;
    Ptr prefix = nullptr;
    Ptr suffix = nullptr;
    int32 prefixLength = 0;
    int32 suffixLength = 0;
    if (extraction->prefix.on)
        status = CopyPStringToNewBuffer(extraction->prefix.text, utf8, &prefix, &prefixLength, status);
    if (extraction->suffix.on)
        status = CopyPStringToNewBuffer(extraction->suffix.text, utf8, &suffix, &suffixLength, status);
    const int32 valueLength = *value ? *length : 0;
    const int32 joined = prefixLength + valueLength + suffixLength;
    // Asking for at least one byte keeps a null block meaning failure even when all three parts
    // are empty. A 1-byte prefix, a 5-byte value and a 3-byte suffix give 9 bytes, with the suffix
    // starting at offset 6.
    Ptr block = status == noErr ? TLWNewPtr(static_cast<uint32>(std::max<int32>(joined, 1))) : nullptr;
    if (block) {
        if (prefixLength)
            std::memcpy(block, prefix, static_cast<size_t>(prefixLength));
        if (valueLength)
            std::memcpy(block + prefixLength, *value, static_cast<size_t>(valueLength));
        if (suffixLength)
            std::memcpy(block + prefixLength + valueLength, suffix, static_cast<size_t>(suffixLength));
        // The old block goes only after its bytes are in the new one; on any failure the caller
        // still owns the untouched value.
        if (*value)
            TLWDisposePtr(*value);
        *value = block;
        *length = joined;
    }
    if (prefix)
        TLWDisposePtr(prefix);
    if (suffix)
        TLWDisposePtr(suffix);
    if (status == noErr && !block)
        return kPullMemoryErr;
    return status;
}

OSErr CopyNoDataSubstitute(const ExtractionRecord* extraction, uint8 utf8, Ptr* value, int32* length,
                           OSErr status) {
    const SubstituteTextEntry& noData = gMergePrefs.textSubstitutes.entries[kSubstituteNoData];
    // Option 3 wins over the general substitute even when its own text is empty.
    if (extraction && extraction->nodata == 3)
        return CopyPStringToNewBuffer(extraction->nodatastring, utf8, value, length, status);
    if (noData.enabled && noData.text[0] != 0)
        return CopyPStringToNewBuffer(noData.text, utf8, value, length, status);
    return status;
}

bool TallyLinkValueStatus(int16 valueStatus, const ExtractionRecord* extraction, uint8* hasValue,
                          uint8* deletePlaceholder, ConstStringPtr linkName) {
    if (valueStatus == kPullRecordNotFound)
        CountUnresolvedLink();
    if (valueStatus == kPullEmptyValue && extraction) {
        if (extraction->nodata == 0)
            CountEmptyLinkValue();
        else if (extraction->nodata == 1)
            *hasValue = 0;
        else if (extraction->nodata == 2)
            *deletePlaceholder = 1;
    }
    // Only kPullStop ends the merge; the statuses handled above and below leave this answer alone.
    bool stop = valueStatus == kPullStop;
    if (valueStatus == kPullLookupError) {
        if (gOperatingMode == 1) {
            gMergeState.deferredLookupError = 1;
        } else {
            // One misspelled link name must not cost the user every other link of the document: the
            // merge goes on and names the links it could not fill when it ends.
            NoteUnfilledLink(linkName);
            SetLastMergeError(-6029);
        }
        CountLinkLookupError();
    }
    return stop;
}
