#include "foundation/LVTRUtilityDialogActions.h"

#include "foundation/LVTRDialogOpeners.h"
#include "foundation/LVTRGlobals.h"
#include "ui/dialogs/LVTRNumberingDialogs.h"
#include "walkers/document/LVTRNumberingFile.h"

namespace {
void RunNumberingUtility() {
    if (!RunDialogById(kLVTRNumberingUtilityDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return;
    // A file that could not be written is reported by the idle task, as a failed merge start is.
    if (!NumberingUtilityDialogWasCancelled())
        LastStatus = WriteNumberingFile();
}
} // namespace

bool RunUtilityDialogAction(ActionID action, IActiveContext*) {
    if (action == kLVTRNumberingUtilityActionID) {
        RunNumberingUtility();
        return true;
    }
    return false;
}
