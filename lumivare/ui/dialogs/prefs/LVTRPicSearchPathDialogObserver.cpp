// The picture search path dialog's observer: the folder button asks for a folder; after every event
// the path and the definition's name are shown again.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPicSearchPathDialogController.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"

namespace {
class LVTRPicSearchPathDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override { AttachToWidget(kLVTRPicSearchPathChooseWidgetID, IID_IBOOLEANCONTROLDATA); }
    void AutoDetach() override {
        DetachFromWidget(kLVTRPicSearchPathChooseWidgetID, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        auto* controller = dynamic_cast<LVTRPicSearchPathDialogController*>(boss.get());
        if (!controller)
            return;
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (change == kTrueStateMessage && view && view->GetWidgetID() == kLVTRPicSearchPathChooseWidgetID)
            controller->ChooseFolder();
        controller->ShowTexts();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPicSearchPathDialogObserver, kLVTRPicSearchPathDialogObserverImpl.Get());
