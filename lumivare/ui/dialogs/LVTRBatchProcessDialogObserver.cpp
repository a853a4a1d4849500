// The batch process dialog's observer: every box and button it watches goes to the controller, which
// answers the change and lays the dialog out again.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRBatchProcessDialog.h"

namespace {
// A widget and the protocol its changes are reported under; both are needed to attach and to
// detach.
struct Watched {
    WidgetID widget;
    PMIID protocol;
};
// Attaching and detaching both walk this table, so a row added here is watched and released
// without further change. Check boxes report tri-state data, the definition popup its list
// controller, and buttons boolean data.
const Watched kWatched[] = {
    {kLVTRBatchUpdateWidgetID, IID_ITRISTATECONTROLDATA},
    {kLVTRBatchUpdateOptionWidgetID, IID_ITRISTATECONTROLDATA},
    {kLVTRBatchReportWidgetID, IID_ITRISTATECONTROLDATA},
    {kLVTRBatchSuffixBoxWidgetID, IID_ITRISTATECONTROLDATA},
    {kLVTRBatchDefinitionWidgetID, IID_IDROPDOWNLISTCONTROLLER},
    {kLVTRBatchListEditWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRBatchReportOptionsWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRBatchPrefsWidgetID, IID_IBOOLEANCONTROLDATA},
};

class LVTRBatchProcessDialogObserver : public CDialogObserver {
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

    // Changes of the check boxes and the popup pass on whatever their message; the filter on the
    // message applies to buttons alone.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!view)
            return;
        // A button reacts to its press alone.
        if (protocol == IID_IBOOLEANCONTROLDATA && change != kTrueStateMessage)
            return;
        // The controller's function gets just the widget's ID, neither the message nor the
        // protocol, so it can't tell from its arguments what the new state is. Without a
        // controller the change is dropped.
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            BatchProcessDialogReact(controller.get(), view->GetWidgetID());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRBatchProcessDialogObserver, kLVTRBatchProcessDialogObserverImpl.Get());
