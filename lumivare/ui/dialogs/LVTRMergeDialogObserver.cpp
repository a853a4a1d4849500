// The merge dialog's observer: hands each change of its popups, boxes, texts and buttons to the
// controller, which keeps the widgets in step with each other.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRMergeDialogIDs.h"

#include <iterator>

namespace {
// One row of the table: a widget, the protocol its changes arrive under, and the kind of change
// reported to the controller.
struct Watched {
    WidgetID widget;
    PMIID protocol;
    MergeDialogChange change;
};
// Attaching, detaching and dispatch all read this table, so a new widget needs a row here and no
// other change in this class. Each widget has one row. The rows marked kOther share one reaction.
const Watched kWatched[] = {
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

class LVTRTessaroDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        for (const Watched& each : kWatched)
            AttachToWidget(each.widget, each.protocol);
    }
    void AutoDetach() override {
        for (const Watched& each : kWatched)
            DetachFromWidget(each.widget, each.protocol);
    }

    // Looks for the row that matches both widget and protocol. A notice from the step popup under
    // IID_IDROPDOWNLISTCONTROLLER, for example, reaches MergeDialogReact as kStep; the same widget
    // under another protocol matches no row and is ignored.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        // The subject does not tell its widget ID itself; the control view on the same object
        // does. A sender without a view is ignored.
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!view)
            return;
        const WidgetID widget = view->GetWidgetID();
        for (const Watched& each : kWatched) {
            if (each.widget != widget || each.protocol != protocol)
                continue;
            // A button reacts to its press alone.
            if (each.protocol == IID_IBOOLEANCONTROLDATA && change != kTrueStateMessage)
                return;
            InterfacePtr<IDialogController> controller(QueryDialogController());
            if (controller)
                MergeDialogReact(controller.get(), each.change);
            // The row was found, so the search ends here even if there was no controller to tell.
            return;
        }
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRTessaroDialogObserver, kLVTRMergeDialogObserverImpl.Get());
