// The record definitions list dialog's observer: a new selection in the names list and the nine
// buttons, each handed to the controller.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"
#include "ui/dialogs/sources/LVTRDbDefsDialogController.h"

namespace {
// Turns widget notifications into two controller calls: a choice in the names list goes to
// SelectionChanged, a press of any other watched widget to ButtonPressed. Each row repeats its
// widget ID as the value to hand over, which is how HandOver tells the widgets apart. A new button
// takes a row here and a branch in ButtonPressed, which returns without action for an ID it does
// not know.
const WatchedWidget<WidgetID> kWatched[] = {
    {kLVTRDbDefsNamesWidgetID, IID_IDROPDOWNLISTCONTROLLER, kLVTRDbDefsNamesWidgetID},
    {kLVTRDbDefsDuplicateWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsDuplicateWidgetID},
    {kLVTRDbDefsDeleteWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsDeleteWidgetID},
    {kLVTRDbDefsNewWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsNewWidgetID},
    {kLVTRDbDefsRenameWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsRenameWidgetID},
    {kLVTRDbDefsEditWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsEditWidgetID},
    {kLVTRDbDefsSetupWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsSetupWidgetID},
    {kLVTRDbDefsOpenDataWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsOpenDataWidgetID},
    {kLVTRDbDefsImportWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsImportWidgetID},
    {kLVTRDbDefsExportWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRDbDefsExportWidgetID},
};

// The cast gives null for a missing controller or one of another class, and the notification is
// then dropped.
void HandOver(IDialogController* dialog, WidgetID widget) {
    auto* controller = dynamic_cast<LVTRDbDefsDialogController*>(dialog);
    if (!controller)
        return;
    if (widget == kLVTRDbDefsNamesWidgetID)
        controller->SelectionChanged();
    else
        controller->ButtonPressed(widget);
}

class LVTRDbDefsDialogObserver : public LVTRWidgetTableObserver<WidgetID> {
public:
    explicit LVTRDbDefsDialogObserver(IPMUnknown* boss) : LVTRWidgetTableObserver(boss, kWatched, HandOver) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDbDefsDialogObserver, kLVTRDbDefsDialogObserverImpl.Get());
