#include "merge/batch/BatchProcessing.h"
#include "merge/batch/ProcessDocument.h"

// Without the process document dialog and the menu's preparation, the two choices that open a dialog
// of their own run it; the others start nothing, which leaves every document as it is.
int16 ProcessDocumentFromMenu(int16 status, int16 mode) {
    if (status != 0)
        return status;
    if (mode == 1)
        RunReportDialog();
    else if (mode == 2)
        RunBatchProcessDialog();
    return 0;
}
