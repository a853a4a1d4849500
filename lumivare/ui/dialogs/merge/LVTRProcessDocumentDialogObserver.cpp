// The process document dialog's observer: hands each change of its popups, page fields and buttons to
// the controller, which keeps the widgets in step with each other.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/merge/LVTRProcessDocumentDialog.h"

namespace {
const WatchedWidget<ProcessDocumentChange> kWatched[] = {
    {kLVTRProcessChoiceWidgetID, IID_IDROPDOWNLISTCONTROLLER, ProcessDocumentChange::kOther},
    {kLVTRProcessPagesWidgetID, IID_IDROPDOWNLISTCONTROLLER, ProcessDocumentChange::kPages},
    {kLVTRProcessFirstPageWidgetID, IID_ITEXTCONTROLDATA, ProcessDocumentChange::kPageText},
    {kLVTRProcessLastPageWidgetID, IID_ITEXTCONTROLDATA, ProcessDocumentChange::kPageText},
    {kLVTRProcessClearPagesWidgetID, IID_ITRISTATECONTROLDATA, ProcessDocumentChange::kClearPages},
    {kLVTRProcessCopyFitWidgetID, IID_IDROPDOWNLISTCONTROLLER, ProcessDocumentChange::kCopyFit},
    {kLVTRProcessRulesWidgetID, IID_IDROPDOWNLISTCONTROLLER, ProcessDocumentChange::kOther},
    {kLVTRProcessPrefsWidgetID, IID_IBOOLEANCONTROLDATA, ProcessDocumentChange::kPreferences},
};

class LVTRProcessDocumentDialogObserver : public LVTRWidgetTableObserver<ProcessDocumentChange> {
public:
    explicit LVTRProcessDocumentDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, ProcessDocumentDialogReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRProcessDocumentDialogObserver, kLVTRProcessDocumentDialogObserverImpl.Get());
