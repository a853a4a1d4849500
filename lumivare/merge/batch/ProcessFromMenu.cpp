// The Catalog menu's start of document processing: the run is prepared as every processing run is,
// then the user's choice (made in the process document dialog, or by the menu item itself) sets the
// requests that the idle task carries out, or opens the dialog that sets them.
#include "data/access/MergeState.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeControlRoutines.h"
#include "merge/MergeLists.h"
#include "merge/ProcessState.h"
#include "merge/batch/BatchProcessing.h"
#include "merge/batch/ProcessDocument.h"
#include "merge/output/MergeScripts.h"
#include "merge/reports/VarLinkReport.h"

namespace {
// The process document dialog: its boss, tab panel, the service naming its panels, and the first panel.
constexpr ClassID kProcessDocDialogBoss{0x1B9C04};
constexpr WidgetID kProcessDocTabsWidgetID{0x1B9C87};
constexpr PluginID kProcessDocPanelsService{0x1B9B02};
constexpr WidgetID kProcessDocMainPanelWidgetID{0x1DB40C};

constexpr int16 kAskTheDialog = -1;
constexpr int16 kUpdateDocument = 0;
constexpr int16 kReports = 1;
constexpr int16 kBatch = 2;
constexpr int16 kLinkReport = 3;
constexpr int32 kProcessingRulesKind = 1;

void ClearPageRange() {
    gProcessState.firstPage = 0;
    gProcessState.lastPage = 0;
}
} // namespace

int16 ProcessDocumentFromMenu(int16 status, int16 mode) {
    if (status != 0)
        return status;
    SavePrefsFile();
    gMergeState.rulesKind = kProcessingRulesKind;
    GetMergeControl().resetForMergeStart(noErr);
    ClearMergeProblemLists();
    // A batch opens its own documents: the front one has nothing to prepare.
    if (mode != kBatch && RunPreprocessingScript() != 0)
        return 0;
    int16 choice = mode;
    if (gMergePrefs.askWithProcessDialog) {
        if (choice != kAskTheDialog) {
            ClearPageRange();
        } else {
            // The dialog offers the copy-fit plug-in's fit sets when it is there.
            SettleCopyFitPresence();
            if (!OpenTabbedDialog(kProcessDocDialogBoss, kProcessDocTabsWidgetID, kProcessDocPanelsService,
                                  kProcessDocMainPanelWidgetID, 1) ||
                LVTRDialogs().ProcessDocumentDialogWasCancelled())
                return 0;
            choice = gMergePrefs.processChoice;
        }
    } else {
        ClearPageRange();
        if (choice == kAskTheDialog)
            choice = kUpdateDocument;
    }
    switch (choice) {
    case kUpdateDocument:
        gProcessState.processBatchList = 0;
        gMergePrefs.batchReport = 0;
        gProcessState.processReport = 0;
        gProcessState.processApplyData = 1;
        gProcessState.processRequested = 1;
        break;
    case kReports:
        RunReportDialog();
        break;
    case kBatch:
        RunBatchProcessDialog();
        break;
    case kLinkReport:
        RunLinkReportFromMenu();
        break;
    default:
        break;
    }
    return 0;
}
