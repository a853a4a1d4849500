// The label sort dialog's observer: the default button stores the chosen layout at once.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/records/LVTRLabelSortDialogIDs.h"

namespace {
constexpr WatchedWidget<int> kWatched[] = {
    {kLVTRLabelSortDefaultWidgetID, IID_IBOOLEANCONTROLDATA, 0},
};

class LVTRLabelSortDialogObserver : public LVTRWidgetTableObserver<int> {
public:
    explicit LVTRLabelSortDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, [](IDialogController* controller, int) {
              LabelSortStoreDefault(controller);
          }) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRLabelSortDialogObserver, kLVTRLabelSortDialogObserverImpl.Get());
