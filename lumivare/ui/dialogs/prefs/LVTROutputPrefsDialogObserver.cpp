// The output preferences dialog's observer: the extension button, the chunk-size radio buttons, the
// placement drop-down, then the enabled states after every change.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTROutputPrefsDialogController.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"

namespace {
// The first two have no action of their own in Update; a change in them only leads to the refresh
// of the enabled states.
constexpr WidgetID kStateWidgets[] = {kLVTROutputPrefsOption8756WidgetID,
                                      kLVTROutputPrefsControlBoxesWidgetID, kLVTROutputPrefsAutomaticWidgetID,
                                      kLVTROutputPrefsFixedWidgetID};

class LVTROutputPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // The affix text is followed as well, so typing in it also brings Update round. AutoDetach
    // must name the same widgets with the same interfaces.
    void AutoAttach() override {
        AttachToWidget(kLVTROutputPrefsExtensionButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kLVTROutputPrefsPlacementWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        AttachToWidget(kLVTROutputPrefsAffixWidgetID, IID_ITEXTCONTROLDATA);
        for (WidgetID widget : kStateWidgets)
            AttachToWidget(widget, IID_ITRISTATECONTROLDATA);
    }

    void AutoDetach() override {
        DetachFromWidget(kLVTROutputPrefsExtensionButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kLVTROutputPrefsPlacementWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        DetachFromWidget(kLVTROutputPrefsAffixWidgetID, IID_ITEXTCONTROLDATA);
        for (WidgetID widget : kStateWidgets)
            DetachFromWidget(widget, IID_ITRISTATECONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        auto* controller = dynamic_cast<LVTROutputPrefsDialogController*>(boss.get());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!controller || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        // The extension button acts only on its true state. For the size, the fixed button going
        // off is the sign that automatic was chosen, so the number is brought into range while
        // leaving fixed, not on entering it.
        if (widget == kLVTROutputPrefsExtensionButtonWidgetID && change == kTrueStateMessage)
            controller->ChangeExtension();
        else if (widget == kLVTROutputPrefsFixedWidgetID && change == kFalseStateMessage)
            controller->ClampChunkSize();
        // Reached after every change from an attached widget, with or without an action above. It
        // comes last so that the size is already corrected when its field is disabled, and it only
        // reads selections and sets enabled states.
        controller->UpdateEnabledStates();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTROutputPrefsDialogObserver, kLVTROutputPrefsDialogObserverImpl.Get());
