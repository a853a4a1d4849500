// The verify data file dialog's observer: the update button asks for the index to be rebuilt and
// takes the OK path, so the switch is stored as shown.
#include "CDialogObserver.h"
#include "IDialog.h"
#include "ISubject.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"
#include "ui/dialogs/records/LVTRVerifyDataFileDialog.h"

namespace {
class LVTRVerifyDataFileDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override { AttachToWidget(kLVTRVerifyUpdateIndexWidgetID, IID_IBOOLEANCONTROLDATA); }
    void AutoDetach() override { DetachFromWidget(kLVTRVerifyUpdateIndexWidgetID, IID_IBOOLEANCONTROLDATA); }

    void Update(ClassID theChange, ISubject*, PMIID, void*) override {
        if (theChange != kTrueStateMessage)
            return;
        gVerifyDataFileDialogResult.reindexRequested = 1;
        if (IDialog* dialog = GetDialog())
            dialog->RunOKPath(kLVTRVerifyUpdateIndexWidgetID);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVerifyDataFileDialogObserver, kLVTRVerifyDataFileDialogObserverImpl.Get());
