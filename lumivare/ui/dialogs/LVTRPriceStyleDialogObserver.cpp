// The price style dialog's observer: a new selection in the styles list or the part drop-down, the four
// style buttons, and the choices that enable other widgets, each handed to the controller.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRPriceStyleDialog.h"

namespace {
constexpr WidgetID kButtons[] = {kLVTRStyleStoreWidgetID, kLVTRStyleStoreAsWidgetID, kLVTRStyleDeleteWidgetID,
                                 kLVTRStyleNewWidgetID};
constexpr WidgetID kStates[] = {
    kLVTRStyleFormatWidgetIDs[0], kLVTRStyleFormatWidgetIDs[1],      kLVTRStyleFormatWidgetIDs[2],
    kLVTRStyleFormatWidgetIDs[3], kLVTRStyleSpecialCentsOffWidgetID, kLVTRStyleSpecialCentsOnWidgetID,
    kLVTRStyleBeforeWidgetID,     kLVTRStyleAfterWidgetID,           kLVTRStyleSuperiorWidgetID,
    kLVTRStyleSizedWidgetID,      kLVTRStyleUnderlineWidgetID,       kLVTRStyleCurrencyWidgetID,
    kLVTRStyleCheckPriceWidgetID};
constexpr WidgetID kDropDowns[] = {kLVTRStyleRadixWidgetID, kLVTRStylePartWidgetID};

class LVTRPriceStyleDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRStyleListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID widget : kDropDowns)
            AttachToWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        for (WidgetID widget : kStates)
            AttachToWidget(widget, IID_ITRISTATECONTROLDATA);
    }

    void AutoDetach() override {
        DetachFromWidget(kLVTRStyleListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID widget : kDropDowns)
            DetachFromWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        for (WidgetID widget : kStates)
            DetachFromWidget(widget, IID_ITRISTATECONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!boss || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (protocol == IID_ILISTBOXCONTROLLER)
            StyleDialogEvent(boss.get(), StyleDialogEventKind::kListSelection, widget);
        else if (protocol == IID_IDROPDOWNLISTCONTROLLER && widget == kLVTRStylePartWidgetID)
            StyleDialogEvent(boss.get(), StyleDialogEventKind::kPartSelection, widget);
        else if (protocol == IID_IBOOLEANCONTROLDATA) {
            if (change == kTrueStateMessage)
                StyleDialogEvent(boss.get(), StyleDialogEventKind::kButton, widget);
        } else
            StyleDialogEvent(boss.get(), StyleDialogEventKind::kOther, widget);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPriceStyleDialogObserver, kLVTRPriceStyleDialogObserverImpl.Get());
