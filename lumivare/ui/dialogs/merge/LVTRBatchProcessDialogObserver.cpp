// The batch process dialog's observer: every box and button it watches goes to the controller, which
// answers the change and lays the dialog out again.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/merge/LVTRBatchProcessDialog.h"

namespace {
const WatchedWidget<WidgetID> kWatched[] = {
    {kLVTRBatchUpdateWidgetID, IID_ITRISTATECONTROLDATA, kLVTRBatchUpdateWidgetID},
    {kLVTRBatchUpdateOptionWidgetID, IID_ITRISTATECONTROLDATA, kLVTRBatchUpdateOptionWidgetID},
    {kLVTRBatchReportWidgetID, IID_ITRISTATECONTROLDATA, kLVTRBatchReportWidgetID},
    {kLVTRBatchSuffixBoxWidgetID, IID_ITRISTATECONTROLDATA, kLVTRBatchSuffixBoxWidgetID},
    {kLVTRBatchDefinitionWidgetID, IID_IDROPDOWNLISTCONTROLLER, kLVTRBatchDefinitionWidgetID},
    {kLVTRBatchListEditWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRBatchListEditWidgetID},
    {kLVTRBatchReportOptionsWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRBatchReportOptionsWidgetID},
    {kLVTRBatchPrefsWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRBatchPrefsWidgetID},
};

class LVTRBatchProcessDialogObserver : public LVTRWidgetTableObserver<WidgetID> {
public:
    explicit LVTRBatchProcessDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, BatchProcessDialogReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRBatchProcessDialogObserver, kLVTRBatchProcessDialogObserverImpl.Get());
