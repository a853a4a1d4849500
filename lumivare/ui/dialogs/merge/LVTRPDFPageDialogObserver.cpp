// The PDF page dialog's remove button: the frame's options go and the dialog closes.
#include "CDialogObserver.h"
#include "IDialog.h"
#include "ISubject.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRPDFPageDialog.h"
#include "walkers/document/LVTRPdfImportOptions.h"

namespace {
// Watches the remove button alone and acts on gPdfPageDialogFrame directly, without passing
// through the dialog's controller.
class LVTRPDFPageDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override { AttachToWidget(kLVTRPDFPageRemoveWidgetID, IID_IBOOLEANCONTROLDATA); }
    void AutoDetach() override { DetachFromWidget(kLVTRPDFPageRemoveWidgetID, IID_IBOOLEANCONTROLDATA); }

    void Update(ClassID change, ISubject*, PMIID, void*) override {
        // Only the change to the true state counts as a press; other notifications must not remove
        // anything.
        if (change != kTrueStateMessage)
            return;
        // The options are removed before the dialog is asked to close, and even when GetDialog
        // returns none.
        RemovePDFPageNumber(gPdfPageDialogFrame);
        if (IDialog* dialog = GetDialog())
            dialog->Close();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPDFPageDialogObserver, kLVTRPDFPageDialogObserverImpl.Get());
