// The search-and-replace placeholders dialog's observer: a change of the two modification drop-downs or
// the five set check boxes updates which fields are enabled.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/links/LVTRSearchReplacePhDialog.h"

namespace {
constexpr WatchedWidget<int> kWatched[] = {
    {kLVTRSearchReplaceKeyModificationWidgetID, IID_IDROPDOWNLISTCONTROLLER, 0},
    {kLVTRSearchReplaceAuxModificationWidgetID, IID_IDROPDOWNLISTCONTROLLER, 0},
    {kLVTRSearchReplaceKeyOnWidgetID, IID_ITRISTATECONTROLDATA, 0},
    {kLVTRSearchReplaceAuxOnWidgetID, IID_ITRISTATECONTROLDATA, 0},
    {kLVTRSearchReplaceLinkOnWidgetID, IID_ITRISTATECONTROLDATA, 0},
    {kLVTRSearchReplaceCriteriaOnWidgetID, IID_ITRISTATECONTROLDATA, 0},
    {kLVTRSearchReplaceStyleOnWidgetID, IID_ITRISTATECONTROLDATA, 0},
};

class LVTRSearchReplacePhDialogObserver : public LVTRWidgetTableObserver<int> {
public:
    explicit LVTRSearchReplacePhDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver<int>(boss, kWatched, [](IDialogController* controller, int) {
              UpdateSearchReplaceStates(controller);
          }) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSearchReplacePhDialogObserver, kLVTRSearchReplacePhDialogObserverImpl.Get());
