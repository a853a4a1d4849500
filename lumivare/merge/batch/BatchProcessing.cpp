#include "merge/batch/BatchProcessing.h"

#include "IDocument.h"
#include "data/DataAccess.h"
#include "foundation/LVTRCommandHelpers.h"
#include "foundation/LVTRMessages.h"
#include "foundation/MergePrefsRecord.h"
#include "merge/ChartSort.h"
#include "merge/MergeScripts.h"
#include "merge/MergeState.h"
#include "merge/ProcessState.h"
#include "merge/batch/ProcessDocument.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"
#include "portability/TLWPascalStrings.h"
#include "widgets/TLWFrontDocument.h"

namespace {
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

OSErr RunOneDocument() {
    Str255 name;
    TLWCopyPStringMax(name, GetFrontDocumentName(), sizeof name);
    OSErr status = OpenReportDocument(name, noErr);
    if (status == noErr) {
        // A module may name the document; the report still goes under the front document's name.
        const bool named = gProcessState.processDocument.IsValid();
        InterfacePtr<IDocument> namedDocument;
        if (named)
            namedDocument = InterfacePtr<IDocument>(gProcessState.processDocument, UseDefaultIID());
        IDocument* document = named ? namedDocument.get() : GetFrontDocument();
        int16 cancel = 0;
        int16 processed = 0;
        status = ProcessDocument(document, name, 1, &cancel, &processed, status);
        ClearReportLists();
    }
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
} // namespace

OSErr RunBatchProcessing(OSErr status) {
    if (status != noErr)
        return status;
    if (gProcessState.processRunning)
        return gProcessState.processBatchList ? RunBatchListStep(noErr) : noErr;
    if (!gProcessState.processRequested)
        return noErr;
    gProcessState.processRequested = 0;
    gProcessState.processRunning = 1;
    gProcessState.processPercent = 0;
    RunSessionScripts();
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
        return RunBatchListStep(noErr);
    return RunOneDocument();
}

uint8 IsDocumentProcessingRunning() {
    return gProcessState.processRunning;
}
