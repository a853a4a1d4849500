// The overset text report dialog's observer: the list's selection, the show button, the keep button
// and the further dialog.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "foundation/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTROversetReportDialogIDs.h"

namespace {
// The widgets attached under the boolean protocol. The list is kept apart because it is watched
// under a protocol of its own.
constexpr WidgetID kButtons[] = {kLVTROversetShowWidgetID, kLVTROversetKeepWidgetID,
                                 kLVTROversetMoreWidgetID};

class LVTROversetTxtRptDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTROversetListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        DetachFromWidget(kLVTROversetListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        // Both are needed before anything happens: the view names the sender and the controller
        // does the work. Without a controller even the further dialog stays closed.
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (!view || !controller)
            return;
        const WidgetID widget = view->GetWidgetID();
        // Handled before the test for a press, so that a change from the list counts whatever its
        // message is.
        if (widget == kLVTROversetListWidgetID) {
            OversetReportSelectionChanged(controller.get());
            return;
        }
        // From here on the sender is a button. Its release stops here, so that one click acts
        // once.
        if (change != kTrueStateMessage)
            return;
        // The first two buttons work on the report through the controller; the third opens another
        // dialog directly from here.
        if (widget == kLVTROversetShowWidgetID)
            OversetReportShowSelected(controller.get());
        else if (widget == kLVTROversetKeepWidgetID)
            OversetReportKeepChanges(controller.get());
        else if (widget == kLVTROversetMoreWidgetID)
            RunDialogById(kLVTROversetMoreDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTROversetTxtRptDialogObserver, kLVTROversetReportDialogObserverImpl.Get());
