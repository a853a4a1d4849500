// The report dialog's observer: both pop-ups, the report switch and the preferences button go to the
// controller, which lays the dialog out again.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/reports/LVTRReportDialog.h"

namespace {
const WatchedWidget<WidgetID> kWatched[] = {
    {kLVTRReportSortWidgetID, IID_IDROPDOWNLISTCONTROLLER, kLVTRReportSortWidgetID},
    {kLVTRReportKindWidgetID, IID_IDROPDOWNLISTCONTROLLER, kLVTRReportKindWidgetID},
    {kLVTRReportSwitchWidgetID, IID_ITRISTATECONTROLDATA, kLVTRReportSwitchWidgetID},
    {kLVTRReportPrefsWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRReportPrefsWidgetID},
};

class LVTRReportDialogObserver : public LVTRWidgetTableObserver<WidgetID> {
public:
    explicit LVTRReportDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, ReportDialogReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRReportDialogObserver, kLVTRReportDialogObserverImpl.Get());
