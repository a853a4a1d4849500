#include "merge/batch/BatchProcessing.h"

#include "IDialog.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/ProcessState.h"
#include "merge/batch/ILVTRBatchProcessor.h"
#include "merge/batch/ProcessDocCallback.h"
#include "merge/batch/ProcessDocument.h"
#include "merge/output/ChartTagPass.h"
#include "merge/output/MergeScripts.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "widgets/TLWFrontDocument.h"

namespace {
constexpr int32 kBatchProcessDialogRsrcID = 270;

InterfacePtr<ITLXBatchProcessor> BatchProcessor() {
    return InterfacePtr<ITLXBatchProcessor>(GetExecutionContextSession(), UseDefaultIID());
}

void ClearRunFlags() {
    gMergePrefs.batchReport = 0;
    gProcessState.processBatchList = 0;
    gProcessState.processReport = 0;
    gProcessState.processApplyData = 0;
    gProcessState.processRunning = 0;
}

// A closing that fails puts no report in place; the run's own failure goes first.
OSErr CloseReport(OSErr status) {
    const int16 closed = CloseReportFile();
    return status != noErr ? status : closed;
}

// The document of a one-document run: the one a module named, else the front document.
InterfacePtr<IDocument> QueryRunDocument() {
    if (gProcessState.processDocument.IsValid())
        return InterfacePtr<IDocument>(gProcessState.processDocument, UseDefaultIID());
    IDocument* front = GetFrontDocument();
    if (front)
        front->AddRef();
    return InterfacePtr<IDocument>(front);
}

// The end of a one-document run, whether it processed its document or not.
OSErr EndOneDocumentRun(OSErr status) {
    status = CloseAllDataSources(status);
    status = CloseReport(status);
    if (gMergeState.deferredLookupError) {
        ShowNumberedError(nullptr, kProcessNoticeOneDocument);
        gMergeState.deferredLookupError = 0;
    }
    ClearRunFlags();
    gModuleMode = 0;
    gProcessState.processDocument = UIDRef();
    gProcessState.processModuleState = 0;
    gMergeState.askAgainGroupPictures = 1;
    gMergeState.askAgainFiles = 1;
    gProcessState.processPercent = 100;
    return status;
}

OSErr RunOneDocument() {
    Str255 name;
    TLWCopyPStringMax(name, GetFrontDocumentName(), sizeof name);
    OSErr status = OpenReportDocument(name, noErr);
    if (status == noErr) {
        // A module may name the document; the report still goes under the front document's name.
        InterfacePtr<IDocument> document = QueryRunDocument();
        int16 cancel = 0;
        int16 processed = 0;
        status = ProcessDocument(document.get(), name, 1, &cancel, &processed, status);
        ClearReportLists();
    }
    return EndOneDocumentRun(status);
}

// The end of a batch run: what the run opened is closed and the notice due is shown once.
OSErr EndBatchRun() {
    OSErr status = CloseAllDataSources(noErr);
    status = CloseReport(status);
    if (gMergeState.deferredLookupError) {
        ShowNumberedError(nullptr, kProcessNoticeBatch);
        gMergeState.deferredLookupError = 0;
    }
    ClearRunFlags();
    gMergeState.askAgainGroupPictures = 1;
    gMergeState.askAgainFiles = 1;
    gProcessState.processPercent = 100;
    return status;
}

// Hands the run to the batch processor, which opens, processes and closes one document a step. Without
// a processor this plug-in owns, the run ends at once.
OSErr StartBatchRun() {
    InterfacePtr<ITLXBatchProcessor> processor = BatchProcessor();
    if (!processor || !processor->IsOwner(kLVTRPrefix))
        return EndBatchRun();
    processor->BatchStart(kLVTRPrefix, gMergePrefs.batchHideWindows ? 0 : 1, 1, new LVTRProcessDocCallback);
    return noErr;
}

OSErr StepBatchRun() {
    InterfacePtr<ITLXBatchProcessor> processor = BatchProcessor();
    int16 running = 0;
    if (processor)
        processor->BatchStep(kLVTRPrefix, &running);
    // A copy that could not be saved is told once; the other outcomes are in the report.
    const OSErr told = LastStatus == kProcessCopyNotSaved ? LastStatus : noErr;
    if (running)
        return told;
    int16 cancelled = 0;
    if (processor)
        processor->BatchFinish(kLVTRPrefix, 1, &cancelled);
    const OSErr ended = EndBatchRun();
    return told != noErr ? told : ended;
}
} // namespace

OSErr RunBatchProcessing(OSErr status) {
    if (status != noErr)
        return status;
    if (gProcessState.processRunning)
        return gProcessState.processBatchList ? StepBatchRun() : noErr;
    if (!gProcessState.processRequested)
        return noErr;
    gProcessState.processRequested = 0;
    gProcessState.processRunning = 1;
    gProcessState.processPercent = 0;
    RunSessionScripts();
    // A one-document run that may not process its document ends before a report file is asked for.
    if (!gProcessState.processBatchList &&
        RefuseToProcessMergedDocument(QueryRunDocument().get(), GetFrontDocumentName())) {
        ClearChartTagNames();
        return EndOneDocumentRun(noErr);
    }
    uint8 cancelled = 0;
    status = OpenReportFile(&cancelled);
    if (status != noErr || cancelled) {
        CloseReportFile();
        ClearChartTagNames();
        ClearRunFlags();
        gProcessState.processModuleState = 0;
        return status;
    }
    if (gProcessState.processBatchList)
        return StartBatchRun();
    return RunOneDocument();
}

uint8 IsBatchRunInProgress() {
    return gProcessState.processRunning && gProcessState.processBatchList ? 1 : 0;
}

bool16 OwnsBatchProcessor() {
    InterfacePtr<ITLXBatchProcessor> processor = BatchProcessor();
    return processor && processor->IsOwner(kLVTRPrefix) ? kTrue : kFalse;
}

int16 RunBatchProcessDialog() {
    InterfacePtr<IDialog> dialog(CreateDialogById(kBatchProcessDialogRsrcID, kLVTRModalDialogKind));
    if (!dialog)
        return 0;
    dialog->Open();
    dialog->WaitForDialog();
    if (dialog->GetCloseReason() != IDialog::kClosedByOK)
        return 0;
    gProcessState.processApplyData = gMergePrefs.option19702 != 0 ? 1 : 0;
    gProcessState.processReport = gMergePrefs.reportUseProcessOptions != 0 ? 1 : 0;
    gMergePrefs.batchReport = 1;
    gProcessState.processBatchList = 1;
    gProcessState.processRequested = 1;
    return gProcessState.processReport;
}

uint8 IsDocumentProcessingRunning() {
    return gProcessState.processRunning;
}
