/*
 * Runs one progress dialog from a series of Show calls: position 0 opens it, later positions move
 * the bar and change the message, and a negative position closes it. The open dialog is kept in a
 * file-wide pointer that holds one reference, so it outlives the single call. A series has to
 * begin with 0, because a higher position with no dialog open shows nothing.
 */
#include "ui/dialogs/LVTRInstalledDialogs.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "portability/TLWStringUtils.h"
#include "ui/dialogs/LVTRProgressDialog.h"

#include <algorithm>

namespace {
constexpr int32 kBarMaximum = 100;

// The open progress dialog (counted), or null.
IDialog* gProgressDialog = nullptr;

// Gives back the counted reference and clears the pointer; calling it with no dialog open does
// nothing.
void ForgetProgressDialog() {
    if (gProgressDialog)
        gProgressDialog->Release();
    gProgressDialog = nullptr;
}

void ShowState(ConstStringPtr message, int32 value, uint8 cancel) {
    InterfacePtr<IPanelControlData> widgets(gProgressDialog, UseDefaultIID());
    if (!widgets)
        return;
    if (IControlView* cancelButton = widgets->FindWidget(kCancelButton_WidgetID)) {
        if (cancel)
            cancelButton->Enable();
        else
            cancelButton->Disable();
    }
    InterfacePtr<ITextControlData> line(widgets->FindWidget(kLVTRProgressMessageWidgetID), UseDefaultIID());
    if (line) {
        PMString text;
        TLWPlatformPStringToPMString(text, message, 0);
        line->SetString(text);
    }
    InterfacePtr<IProgressBarControlData> bar(widgets->FindWidget(kLVTRProgressBarWidgetID), UseDefaultIID());
    if (bar) {
        bar->SetRange(0, kBarMaximum);
        bar->SetValue(value);
    }
    InterfacePtr<IControlView> window(gProgressDialog, UseDefaultIID());
    if (window)
        window->Invalidate();
}

// The progress dialog behind ShowProgress.
class ProgressDialog final : public ILVTRProgress {
public:
    void Show(ConstStringPtr message, int16 position, uint8 cancel, uint8 dialogKind) override {
        // The user may have closed it; a closed dialog is never used again.
        if (gProgressDialog && !gProgressDialog->IsOpen())
            ForgetProgressDialog();
        if (position < 0) {
            if (gProgressDialog)
                gProgressDialog->Close();
            ForgetProgressDialog();
            return;
        }
        // Only position 0 creates the dialog, so when the user closes it halfway, a following
        // position 40 does not bring it back.
        if (position == 0 && !gProgressDialog) {
            gProgressDialog = CreateDialogById(kLVTRProgressDialogRsrcID,
                                               dialogKind ? kLVTRModalDialogKind : kLVTRModelessDialogKind);
            if (gProgressDialog)
                gProgressDialog->Open();
        }
        // Creation may have failed, hence the second test. Positions above the maximum are cut:
        // 130 shows as 100.
        if (gProgressDialog)
            ShowState(message, std::min<int32>(position, kBarMaximum), cancel);
    }
};

ProgressDialog gProgressDisplay;
} // namespace

ILVTRProgress& LumivareProgress() {
    return gProgressDisplay;
}
