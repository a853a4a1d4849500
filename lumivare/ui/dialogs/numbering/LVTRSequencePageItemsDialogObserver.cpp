// The sequence dialog's observer: the order and kind pop-ups and the grid size button go to the
// controller, which refreshes the dialog.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/numbering/LVTRSequencePageItemsDialog.h"

namespace {
const WatchedWidget<WidgetID> kWatched[] = {
    {kLVTRSequenceOrderWidgetID, IID_IDROPDOWNLISTCONTROLLER, kLVTRSequenceOrderWidgetID},
    {kLVTRSequenceKindWidgetID, IID_IDROPDOWNLISTCONTROLLER, kLVTRSequenceKindWidgetID},
    {kLVTRSequenceGridButtonWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRSequenceGridButtonWidgetID},
};

class LVTRSequencePageItemsDialogObserver : public LVTRWidgetTableObserver<WidgetID> {
public:
    explicit LVTRSequencePageItemsDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, SequencePageItemsDialogReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSequencePageItemsDialogObserver, kLVTRSequencePageItemsDialogObserverImpl.Get());
