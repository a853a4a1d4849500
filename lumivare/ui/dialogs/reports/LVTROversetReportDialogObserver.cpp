// The overset text report dialog's observer: the list's selection, the show button, the keep button
// and the further dialog.
#include "foundation/messages/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/reports/LVTROversetReportDialogIDs.h"

namespace {
using Handler = void (*)(IDialogController*);

// Needs no controller; the parameter is there to fit the Handler type.
void RunMoreDialog(IDialogController*) {
    RunDialogById(kLVTROversetMoreDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
}

// Each row names a widget, the interface whose change is watched and the function to call: the
// list reports through its list box controller, the buttons through their boolean control data.
const WatchedWidget<Handler> kWatched[] = {
    {kLVTROversetListWidgetID, IID_ILISTBOXCONTROLLER, OversetReportSelectionChanged},
    {kLVTROversetShowWidgetID, IID_IBOOLEANCONTROLDATA, OversetReportShowSelected},
    {kLVTROversetKeepWidgetID, IID_IBOOLEANCONTROLDATA, OversetReportKeepChanges},
    {kLVTROversetMoreWidgetID, IID_IBOOLEANCONTROLDATA, RunMoreDialog},
};

// The base class passes on the value of the matching table row. That value is itself a function
// here, so it only has to be called.
void HandOver(IDialogController* controller, Handler handler) {
    handler(controller);
}

class LVTROversetTxtRptDialogObserver : public LVTRWidgetTableObserver<Handler> {
public:
    explicit LVTROversetTxtRptDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, HandOver) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTROversetTxtRptDialogObserver, kLVTROversetReportDialogObserverImpl.Get());
