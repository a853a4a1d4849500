/*
 * Looks up the definition in effect for the link processors and copies out their error record,
 * skipping null outputs.
 */
#include "walkers/callbacks/LVTRProcessorLink.h"

#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "portability/TLWPascalStrings.h"

RecordDefinition* FindEffectiveDefinition() {
    // Preset so that a lookup that sets nothing yields null.
    RecordDefinition* found = nullptr;
    LastStatus = FindDefinitionByName(GetEffectiveDefinitionName(), &found, LastStatus);
    return found;
}

void LVTRProcessorErrorRecord::GetErrorInfo(int16* code, StringPtr text) {
    if (code)
        *code = errorCode;
    if (text)
        TLWCopyPStringMax(text, errorText, 256);
}
