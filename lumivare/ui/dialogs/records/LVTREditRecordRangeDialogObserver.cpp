// The edit record range dialog's observer: hands the changes of its popups and search text and the
// presses of its buttons to the controller.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/records/LVTREditRecordRangeDialog.h"

namespace {
const WatchedWidget<EditRecordRangeChange> kWatched[] = {
    {kLVTRRangeLinkWidgetID, IID_IDROPDOWNLISTCONTROLLER, EditRecordRangeChange::kOther},
    {kLVTRRangeMatchWidgetID, IID_IDROPDOWNLISTCONTROLLER, EditRecordRangeChange::kMatchMode},
    {kLVTRRangeSearchWidgetID, IID_ITEXTCONTROLDATA, EditRecordRangeChange::kOther},
    {kLVTRRangeLocateWidgetID, IID_IBOOLEANCONTROLDATA, EditRecordRangeChange::kLocate},
    {kLVTRRangeImportWidgetID, IID_IBOOLEANCONTROLDATA, EditRecordRangeChange::kImport},
};

class LVTREditRecordRangeDialogObserver : public LVTRWidgetTableObserver<EditRecordRangeChange> {
public:
    explicit LVTREditRecordRangeDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, EditRecordRangeReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTREditRecordRangeDialogObserver, kLVTREditRecordRangeDialogObserverImpl.Get());
