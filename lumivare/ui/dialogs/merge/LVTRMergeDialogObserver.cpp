// The merge dialog's observer: hands each change of its popups, boxes, texts and buttons to the
// controller, which keeps the widgets in step with each other.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/merge/LVTRMergeDialogIDs.h"

namespace {
// Each row ties a widget to the interface its changes are watched on and to the reaction they call
// for. The observer hands the table and MergeDialogReact to its base class, so it needs no logic
// of its own. The rows marked kOther share one reaction, which therefore cannot tell from its
// change value which of those widgets moved.
const WatchedWidget<MergeDialogChange> kWatched[] = {
    {kLVTRMergeRangePopupWidgetID, IID_IDROPDOWNLISTCONTROLLER, MergeDialogChange::kRange},
    {kLVTRMergeStepPopupWidgetID, IID_IDROPDOWNLISTCONTROLLER, MergeDialogChange::kStep},
    {kLVTRMergeRangeActionsWidgetID, IID_IDROPDOWNLISTCONTROLLER, MergeDialogChange::kRangeActions},
    {kLVTRMergeModulesWidgetID, IID_IDROPDOWNLISTCONTROLLER, MergeDialogChange::kModules},
    {kLVTRMergeRulesWidgetID, IID_IDROPDOWNLISTCONTROLLER, MergeDialogChange::kOther},
    {kLVTRMergeResultsWidgetID, IID_IDROPDOWNLISTCONTROLLER, MergeDialogChange::kOther},
    {kLVTRMergeSkipFirstWidgetID, IID_ITRISTATECONTROLDATA, MergeDialogChange::kOther},
    {kLVTRMergeRangeTextWidgetID, IID_ITEXTCONTROLDATA, MergeDialogChange::kRangeText},
    {kLVTRMergeRecordsPerStepWidgetID, IID_ITEXTCONTROLDATA, MergeDialogChange::kOther},
    {kLVTRMergePreferencesWidgetID, IID_IBOOLEANCONTROLDATA, MergeDialogChange::kPreferences},
    {kLVTRMergeResetWidgetID, IID_IBOOLEANCONTROLDATA, MergeDialogChange::kReset},
};

class LVTRTessaroDialogObserver : public LVTRWidgetTableObserver<MergeDialogChange> {
public:
    // The table has static storage, so it outlives the observers built on it. A newly watched
    // widget needs a row there, not code here.
    explicit LVTRTessaroDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, MergeDialogReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRTessaroDialogObserver, kLVTRMergeDialogObserverImpl.Get());
