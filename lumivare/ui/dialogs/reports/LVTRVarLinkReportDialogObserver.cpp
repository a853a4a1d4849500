// The variable-link report dialog's observer: the list's selection, the save and the show buttons.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/reports/LVTRVarLinkReportDialogIDs.h"

namespace {
// Pairs each watched widget, and the interface it reports through, with the change that
// LVTRWidgetTableObserver passes to VarLinkReportReact, so a new button needs a row here as well
// as a branch there.
const WatchedWidget<VarLinkReportChange> kWatched[] = {
    {kLVTRVarLinkListWidgetID, IID_ILISTBOXCONTROLLER, VarLinkReportChange::kSelection},
    {kLVTRVarLinkSaveWidgetID, IID_IBOOLEANCONTROLDATA, VarLinkReportChange::kSave},
    {kLVTRVarLinkShowWidgetID, IID_IBOOLEANCONTROLDATA, VarLinkReportChange::kShow},
};

class LVTRVarLnkRptDialogObserver : public LVTRWidgetTableObserver<VarLinkReportChange> {
public:
    explicit LVTRVarLnkRptDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, VarLinkReportReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVarLnkRptDialogObserver, kLVTRVarLinkReportDialogObserverImpl.Get());
