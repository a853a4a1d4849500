// The grid size dialog's observer: its default button.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/numbering/LVTRSequenceGridSizeDialog.h"

namespace {
// Passes a press of the default button to SequenceGridSizeDialogReact. The widget's own ID serves
// as the change value, since the controller's React compares against that ID and ignores others.
const WatchedWidget<WidgetID> kWatched[] = {
    {kLVTRSequenceGridDefaultWidgetID, IID_IBOOLEANCONTROLDATA, kLVTRSequenceGridDefaultWidgetID},
};

class LVTRSequenceGridSizeDialogObserver : public LVTRWidgetTableObserver<WidgetID> {
public:
    explicit LVTRSequenceGridSizeDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, SequenceGridSizeDialogReact) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSequenceGridSizeDialogObserver, kLVTRSequenceGridSizeDialogObserverImpl.Get());
