// What the record definition dialogs share: stored names as they show them, the working copy of the
// current definition they edit, and the data access mode chosen in the open editor.
#pragma once

#include "PMString.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstring>

// The data access mode chosen in the open definition editor, -1 while none is open: the dialogs the
// editor opens show the widgets of this mode rather than the stored one's.
inline int16 gEditedDataAccessMode = -1;

// A platform Pascal string as a literal (never translated) string.
inline PMString LiteralFromPString(ConstStringPtr source) {
    PMString text;
    TLWPlatformPStringToPMString(text, source, 0);
    return text;
}

// Fills the record (null: false) afresh with the current definition; true when the store had it.
inline bool LoadCurrentDefinitionCopy(DefinitionUpdateRecord* copy) {
    if (!copy)
        return false;
    std::memset(copy, 0, sizeof *copy);
    TLWCopyPString(copy->name, GetCurrentDefinitionName());
    copy->operation = 1;
    copy->definition.ruleSetData2 = nullptr;
    return AccessCurrentRecordDefinition(copy, 0) == 0 && copy->result == 0;
}
