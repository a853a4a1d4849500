/*
 * Reloads the front document's linked definition, reading the link first and applying it only if
 * memory sufficed, and closes an active data preview on request.
 */
#include "drivers/LVTRDocWatch.h"

#include "data/access/LVTRDocumentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"
#include "widgets/TLWFrontDocument.h"

void LoadFrontDocumentDefinition(uint8 fromSignal) {
    IDocument* front = GetFrontDocument();
    if (!front) {
        if (fromSignal)
            TLWZeroBytes(&gDocumentDDFLink, sizeof gDocumentDDFLink);
        SetDefinitionsChanged();
        return;
    }
    bool noMemory = false;
    ReadDocumentLinkOrCurrent(front, &noMemory);
    if (noMemory) {
        // Nothing is shown here; the status waits for the idle task, whose error step reports it.
        LastStatus = memFullErr;
        return;
    }
    ApplyDocumentLinkedDefinition(front, fromSignal);
}

void CloseActiveDataPreview() {
    if (IsDataPreviewOpen() && !IsDataPreviewSuspended())
        CloseDataPreview();
}
