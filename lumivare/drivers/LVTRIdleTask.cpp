#include "drivers/LVTRIdleTask.h"

#include "IIdleTask.h"
#include "data/access/DataAccess.h"
#include "data/definitions/DefinitionStore.h"
#include "drivers/MergeStages.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/batch/BatchProcessing.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"
#include "ui/palettes/LVTRMainPalette.h"
#include "widgets/TLWFrontDocument.h"

namespace {
int16 gIdleTaskRunning = 0;
int16 gCopyFitPresenceSaved = 0;

void RedrawViewsOnRequest() {
    if (gViewRedrawRequest != 1)
        return;
    if (GetFrontDocument())
        InvalidateAllDocumentViews();
    gViewRedrawRequest = 0;
}

void ProbeCopyFitOnce() {
    if (gCopyFitPresenceSaved)
        return;
    SettleCopyFitPresence();
    gCopyFitPresenceSaved = 1;
    SavePrefsFile();
}

class LVTRIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32 RunTask(uint32, IdleTimer*) override { return RunIdleTask(); }
    const char* TaskName() override { return "0x1B9B00kLVTRIdleTaskKey"; }
};
} // namespace

// Errors of work done outside a user action wait in the engine status until here, and are shown once.
void ShowPendingEngineError() {
    if (LastStatus == noErr)
        return;
    if (gPendingErrorText && gPendingErrorText[0] != 0) {
        ShowNumberedErrorWithArgs(nullptr, LastStatus, gPendingErrorText, nullptr, nullptr);
        gPendingErrorText[0] = 0;
    } else {
        ShowNumberedError(nullptr, LastStatus);
    }
    LastStatus = noErr;
}

REGISTER_IMPLEMENTATION(LVTRIdleTask, kLVTRIdleTaskImpl.Get());

uint32 RunIdleTask() {
    if (gIdleTaskRunning)
        return kIdleTaskInterval;
    // Whatever leaves a step (the host reports it) must not keep every later run out.
    struct Running {
        Running() { gIdleTaskRunning = 1; }
        ~Running() { gIdleTaskRunning = 0; }
    } running;
    IdleRefreshPaletteAndPreview();
    RefreshPreviewDialog();
    RedrawViewsOnRequest();
    // Definitions are written before queued index files go, and errors are shown before the batch and
    // merge steps can leave new ones.
    LastStatus = SaveCurrentDefinitions(LastStatus);
    LastStatus = DeleteQueuedDatabaseFiles(LastStatus);
    ShowPendingEngineError();
    LastStatus = RunBatchProcessing(LastStatus);
    LastStatus = MergeIdleStep(LastStatus);
    ProbeCopyFitOnce();
    return kIdleTaskInterval;
}

bool IsIdleTaskRunning() {
    return gIdleTaskRunning != 0;
}

void ResetIdleTaskProbe() {
    ResetCopyFitPresence();
    gCopyFitPresenceSaved = 0;
}
