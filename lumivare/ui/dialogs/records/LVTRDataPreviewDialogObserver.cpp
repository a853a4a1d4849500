// The data preview dialog's observer: every press of its buttons, headers and arrows goes to the
// controller, after a close that reading a field asked for.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataPreviewDialogIDs.h"

namespace {
// Routes changes of the dialog's widgets to its controller from one table that pairs each widget
// with the protocol to listen on. Attaching and detaching walk that same table, so a widget added
// to it is covered by both. Update then takes each change in two steps: a pending close request is
// served first, and what remains is narrowed to true-state changes of boolean controls, passed on
// by widget ID.
struct Watched {
    WidgetID widget;
    PMIID protocol;
};
const Watched kWatched[] = {
    {kLVTRPreviewListWidgetID, IID_ILISTBOXCONTROLLER},
    {kLVTRPreviewBackPageWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewBackWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewForwardWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewForwardPageWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewGoToWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewFoldWidgetID, IID_IBOOLEANCONTROLDATA},
    {kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewResetWidgetID, IID_ITRISTATECONTROLDATA},
    {kLVTRPreviewCloseWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewRefreshWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewNameHeaderWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewNumberHeaderWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewValueHeaderWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewNameArrowWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewNumberArrowWidgetID, IID_IBOOLEANCONTROLDATA},
    {kLVTRPreviewValueArrowWidgetID, IID_IBOOLEANCONTROLDATA},
};

class LVTRDataPreviewDialogObserver : public CDialogObserver {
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

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> controller(QueryDialogController());
        // The close check comes before the filter below, so a change under any watched protocol
        // can carry out a requested close. Once it has closed the dialog, the press is dropped
        // rather than handed to a controller that is going away.
        if (!controller || DataPreviewCloseIfRequested(controller.get()))
            return;
        // Changes under the list box and tri-state protocols got as far as the close check and end
        // here.
        if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA)
            return;
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (view)
            DataPreviewButtonPressed(controller.get(), view->GetWidgetID());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDataPreviewDialogObserver, kLVTRDataPreviewDialogObserverImpl.Get());
