// The record duplication dialog's observer: the copy count can be typed only while the fixed count is
// chosen.
#include "CDialogObserver.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"
#include "ui/dialogs/records/LVTRRecordDuplicationDialog.h"

namespace {
// Holds no state of its own: each refresh works out the copy field's state from the mode list as
// it stands.
class LVTRRecordDuplicationDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // The refresh right after attaching sets the field without waiting for a first change.
    void AutoAttach() override {
        AttachToWidget(kLVTRDuplicationModeWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        Refresh();
    }
    void AutoDetach() override {
        DetachFromWidget(kLVTRDuplicationModeWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    }

    // The kind of change need not be looked at, because repeating a refresh with the same
    // selection gives the same result.
    void Update(ClassID, ISubject*, PMIID, void*) override { Refresh(); }

private:
    void Refresh() const {
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            RecordDuplicationEnableCopies(controller.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRecordDuplicationDialogObserver, kLVTRRecordDuplicationDialogObserverImpl.Get());
