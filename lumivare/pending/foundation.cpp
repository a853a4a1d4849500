/*
 * Returns the status unchanged and stores no definition in the document.
 */
#include "foundation/LVTRDocumentDefinition.h"

OSErr StoreDefinitionInFrontDocument(OSErr status) {
    return status;
}

void SetDefinitionsChanged() {}
