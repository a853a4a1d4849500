/*
 * Carries calls from another plug-in to the frame suite and the link reader. Creating packs names,
 * lock flag and key into one link record and applies that record to the whole list; removing only
 * passes the list on. Reading goes the other way, from the frame's link to the current definition
 * and then to the extraction record of that name.
 */
#include "walkers/document/LVTRModuleFrameLinks.h"

#include "IActiveContext.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>

namespace {
// The origin word of a link made for another plug-in.
constexpr int16 kModuleLinkOrigin = 6;

InterfacePtr<IActiveContext> QueryActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

// A null name leaves the field as it stands; after the caller's zeroing that is an empty Pascal
// string.
void CopyName(uint8* field, ConstStringPtr name, int32 fieldSize) {
    if (name)
        TLWCopyPStringMax(field, name, fieldSize);
}
} // namespace

void BuildModuleFrameLink(dbLinkRec* link, ConstStringPtr extractionRecord, ConstStringPtr styleRecord,
                          ConstStringPtr ruleName, const uint8* locked, const int32* key) {
    // Must come first: CopyName skips null names, and the fields not set below would otherwise
    // hold stray stack bytes.
    std::memset(link, 0, sizeof *link);
    link->origin = kModuleLinkOrigin;
    link->variant = 0;
    link->locked = locked ? *locked : 0;
    Str255 keyText;
    // Keys are stored as text, so a key of 12 becomes the Pascal string "12".
    TLWNumToString(key ? *key : 1, keyText);
    CopyName(link->key, keyText, sizeof link->key);
    CopyName(link->extractionRecord, extractionRecord, sizeof link->extractionRecord);
    CopyName(link->styleRecord, styleRecord, sizeof link->styleRecord);
    CopyName(link->ruleName, ruleName, sizeof link->ruleName);
}

int16 CreateFrameLinksForItems(const UIDList* items, ConstStringPtr extractionRecord,
                               ConstStringPtr styleRecord, ConstStringPtr ruleName, const uint8* locked,
                               const int32* key) {
    if (!items || !extractionRecord || extractionRecord[0] == 0)
        return 0;
    InterfacePtr<IActiveContext> context = QueryActiveContext();
    dbLinkRec link;
    BuildModuleFrameLink(&link, extractionRecord, styleRecord, ruleName, locked, key);
    return ApplyFrameLink(context.get(), *items, 0, &link, 0);
}

int16 RemoveFrameLinksFromItems(const UIDList* items) {
    if (!items)
        return 0;
    InterfacePtr<IActiveContext> context = QueryActiveContext();
    return RemoveFrameLinks(context.get(), *items, 0, 0);
}

int16 GetFrameLinkExtractionRecord(const UIDRef& frame, ExtractionRecord** out, StringPtr keyOut) {
    if (!out)
        return 1;
    *out = nullptr;
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    // The handle belongs to this function, so each path from here on must reach the dispose call
    // at the end.
    link.auxKeys = TLWNewHandle(0);
    if (!link.auxKeys)
        return 1;
    int16 result = 1;
    if (ReadFrameLink(frame, &link) == 0 && link.status == 0) {
        // The key is copied before the lookups, so keyOut can be filled even when the answer is 1
        // because the definition or the record was not found.
        if (keyOut)
            TLWCopyPStringMax(keyOut, link.key, sizeof(Str255));
        RecordDefinition* definition = nullptr;
        ExtractionRecord* record = nullptr;
        // The order matters: the record is searched for in the definition that the first call
        // delivers, so that pointer is tested before it is used.
        if (FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0) == 0 && definition &&
            FindExtractionRecordByName(definition, link.extractionRecord, &record, 0) == 0 && record) {
            *out = record;
            result = 0;
        }
    }
    TLWDisposeHandle(link.auxKeys);
    return result;
}
