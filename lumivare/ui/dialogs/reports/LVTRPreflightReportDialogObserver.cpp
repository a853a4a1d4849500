// The preflight report dialog's observer: a new selection in the asset list and the presses of its
// four buttons go to the controller.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/reports/LVTRPreflightReportDialog.h"

namespace {
const WatchedWidget<WidgetID> kWatched[] = {
    {kLVTRPreflightListWidgetID, IID_ILISTBOXCONTROLLER, kLVTRPreflightListWidgetID},
    {kLVTRPreflightSaveReportWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRPreflightSaveReportWidgetID},
    {kLVTRPreflightSaveAssetsWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRPreflightSaveAssetsWidgetID},
    {kLVTRPreflightStoreWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRPreflightStoreWidgetID},
    {kLVTRPreflightVerifyWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRPreflightVerifyWidgetID},
};

class LVTRPreFltRptDialogObserver : public LVTRWidgetTableObserver<WidgetID> {
public:
    explicit LVTRPreFltRptDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, PreflightReportReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPreFltRptDialogObserver, kLVTRPreflightReportDialogObserverImpl.Get());
