// The main preferences dialog's observer: the error string sets, the text-frame radio buttons, the
// sub-dialog buttons and restore defaults.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialogController.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"

namespace {
// Update has no list of the sub-dialog buttons: a widget from this table that is not restore
// defaults goes to RunSubDialog, so a button added here needs its own branch in Update if it does
// something else.
constexpr WidgetID kButtons[] = {kLVTRMainPrefsTableTaggerWidgetID,    kLVTRMainPrefsExportWidgetID,
                                 kLVTRMainPrefsSearchPathsWidgetID,    kLVTRMainPrefsErrorPrefsWidgetID,
                                 kLVTRMainPrefsOutputPrefsWidgetID,    kLVTRMainPrefsPDFPlaceWidgetID,
                                 kLVTRMainPrefsRestoreDefaultsWidgetID};
// These report through the tri-state interface, unlike the push buttons above, so they need a
// table of their own. A widget listed in the wrong table would be attached on the wrong interface.
constexpr WidgetID kBoxes[] = {
    kLVTRMainPrefsSlotBoxWidgetIDs[0],         kLVTRMainPrefsSlotBoxWidgetIDs[1],
    kLVTRMainPrefsSlotBoxWidgetIDs[2],         kLVTRMainPrefsSlotBoxWidgetIDs[3],
    kLVTRMainPrefsFixedEmbeddedWidgetID,       kLVTRMainPrefsVerifyDataFileWidgetID,
    kLVTRMainPrefsTextFramesRadioWidgetIDs[0], kLVTRMainPrefsTextFramesRadioWidgetIDs[1],
    kLVTRMainPrefsTextFramesRadioWidgetIDs[2]};

class LVTRMainPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // Each attachment here has its counterpart in AutoDetach with the same widget and interface; a
    // change to one must be made in the other.
    void AutoAttach() override {
        AttachToWidget(kLVTRMainPrefsSetWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID widget : kBoxes)
            AttachToWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID widget : kButtons)
            AttachToWidget(widget, IID_IBOOLEANCONTROLDATA);
    }

    void AutoDetach() override {
        DetachFromWidget(kLVTRMainPrefsSetWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID widget : kBoxes)
            DetachFromWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID widget : kButtons)
            DetachFromWidget(widget, IID_IBOOLEANCONTROLDATA);
    }

    // The order of the tests matters. The set drop-down, slot boxes and radio buttons are matched
    // by widget alone and return at once, and only what is left is judged by the kind of change.
    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        auto* controller = dynamic_cast<LVTRMainPrefsDialogController*>(boss.get());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!controller || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (widget == kLVTRMainPrefsSetWidgetID) {
            controller->SwitchErrorStringSet();
            return;
        }
        // A slot box going on or off takes the same path as a new choice in the drop-down, so the
        // typed text is kept before the set is shown again.
        for (int32 slot = 0; slot < 4; ++slot)
            if (widget == kLVTRMainPrefsSlotBoxWidgetIDs[slot]) {
                controller->SwitchErrorStringSet();
                return;
            }
        for (WidgetID radio : kLVTRMainPrefsTextFramesRadioWidgetIDs)
            if (widget == radio) {
                controller->UpdatePromptMissingBox();
                return;
            }
        // Only a switch to the true state starts a dialog or the restore; without this test, any
        // other message from a button would start it too.
        if (change != kTrueStateMessage)
            return;
        if (widget == kLVTRMainPrefsRestoreDefaultsWidgetID)
            controller->RestoreDefaults();
        else
            controller->RunSubDialog(widget);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRMainPrefsDialogObserver, kLVTRMainPrefsDialogObserverImpl.Get());
