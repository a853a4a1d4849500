/*
 * Maps two actions to their modal dialogs and does the work behind each one only after the dialog
 * was confirmed. The settings are not passed as arguments: each dialog saves them, and the work
 * that follows picks them up.
 */
#include "ui/dialogs/numbering/LVTRUtilityDialogActions.h"

#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "links/keywords/LVTRNumberingFile.h"
#include "ui/dialogs/numbering/LVTRNumberingUtilityDialog.h"
#include "ui/dialogs/numbering/LVTRSequencePageItemsDialog.h"
#include "walkers/layout/LVTRSequencePageItems.h"
#include "widgets/TLWFrontDocument.h"

namespace {
void RunNumberingUtility() {
    if (!RunDialogById(kLVTRNumberingUtilityDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return;
    // A file that could not be written is reported by the idle task, as a failed merge start is.
    if (!NumberingUtilityDialogWasCancelled())
        LastStatus = WriteNumberingFile();
}
} // namespace

bool RunUtilityDialogAction(ActionID action, IActiveContext* context) {
    if (action == kLVTRNumberingUtilityActionID) {
        RunNumberingUtility();
        return true;
    }
    if (action == kLVTRSequencePageItemsActionID) {
        if (RunSequencePageItemsDialog(context))
            SequencePageItems(GetFrontDocument(), context);
        // True says that the action was recognised, not that anything was numbered; a cancelled
        // dialog returns it too.
        return true;
    }
    return false;
}
