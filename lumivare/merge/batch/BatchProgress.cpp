/*
 * Keeps at most one dialog, with a message, a bar from 0 to 100 and a Cancel button, behind a
 * counted file-level pointer. The percent drives its life: 0 opens it, 0 and above refresh it, a
 * negative one closes it. A Cancel press only sets a flag here, through the observer. The run
 * learns of it at its next progress call, which copies the flag into the caller's variable.
 */
#include "merge/batch/BatchProgress.h"

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/batch/LVTRBatchProcessor.h"
#include "registration/ImplementationRegistration.h"

namespace {
constexpr ImplementationID kTLXBatProcProgressDialogControllerImpl{0x1B9D13};
constexpr ImplementationID kTLXBatProcProgressDialogObserverImpl{0x1B9D14};
constexpr WidgetID kMessageWidgetID{0x1B9D83};
constexpr WidgetID kBarWidgetID{0x1B9D85};
constexpr WidgetID kCancelWidgetID{0x1B9D88};
// The window opens this far above where the host puts it, so the document windows below stay visible.
constexpr PMReal kRaiseBy = 200;

// The open dialog (counted), null when none is.
IDialog* gDialog = nullptr;
// Outlives the dialog and is cleared only when the next one opens, so the call that closes the
// dialog can still pass on a late press.
int16 gCancelPressed = 0;

// Gives back the counted reference and clears the pointer, so that a later percent of 0 can create
// a new dialog. Does nothing when none is held.
void Forget() {
    if (gDialog)
        gDialog->Release();
    gDialog = nullptr;
}

void Update(const PMString& text, int32 percent) {
    InterfacePtr<IPanelControlData> widgets(gDialog, UseDefaultIID());
    if (!widgets)
        return;
    InterfacePtr<ITextControlData> message(widgets->FindWidget(kMessageWidgetID), UseDefaultIID());
    if (message)
        message->SetString(text);
    InterfacePtr<IProgressBarControlData> bar(widgets->FindWidget(kBarWidgetID), UseDefaultIID());
    if (bar) {
        bar->SetRange(0, 100);
        bar->SetValue(percent);
    }
    InterfacePtr<IControlView> window(gDialog, UseDefaultIID());
    if (window)
        window->Invalidate();
}

// Shows only: the run goes on from the idle task whatever the dialog does.
class TLXBatProcProgressDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class TLXBatProcProgressDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override { AttachToWidget(kCancelWidgetID, IID_IBOOLEANCONTROLDATA); }
    void AutoDetach() override { DetachFromWidget(kCancelWidgetID, IID_IBOOLEANCONTROLDATA); }
    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (change == kTrueStateMessage && view && view->GetWidgetID() == kCancelWidgetID)
            gCancelPressed = 1;
    }
};
} // namespace

void ShowBatchProgress(PMString text, int32 percent, int16 show, int16* cancel) {
    if (!show)
        return;
    // A dialog closed by other means is never used again.
    if (gDialog && !gDialog->IsOpen())
        Forget();
    // The run's percent stays 0 through its whole first item, so several calls arrive with 0; the
    // pointer test keeps them from opening a second dialog.
    if (percent == 0 && !gDialog) {
        gDialog = CreateDialogById(kBatchProgressDialogRsrcID, kLVTRModelessDialogKind);
        if (gDialog) {
            gDialog->Open();
            const PMPoint at = gDialog->GetPosition();
            gDialog->Move(PMPoint{at.x, at.y - kRaiseBy});
            gCancelPressed = 0;
        }
    }
    if (percent < 0) {
        if (gDialog)
            gDialog->Close();
        Forget();
    } else if (gDialog) {
        Update(text, percent);
    }
    // Reached by the closing call too: BatchFinish reads the run's cancel flag right after it.
    if (gCancelPressed && cancel)
        *cancel = 1;
}

void SetBatchProgressText(const char* key) {
    PMString text(key);
    // Translated before the file name is added, because key and name together would no longer
    // match a key.
    text.Translate();
    text.Append(GetBatchCurrentItemName());
    ShowBatchProgress(text, gBatchProcessor.percentDone, gBatchProcessor.showProgress,
                      &gBatchProcessor.cancel);
}

int16 BatchProgressCancelPressed() {
    // The flag alone would not do, since it keeps its value after the dialog has closed.
    return gDialog && gDialog->IsOpen() ? gCancelPressed : 0;
}

REGISTER_IMPLEMENTATION(TLXBatProcProgressDialogController, kTLXBatProcProgressDialogControllerImpl);
REGISTER_IMPLEMENTATION(TLXBatProcProgressDialogObserver, kTLXBatProcProgressDialogObserverImpl);
