// The ID tags preview's observer: the host watches its OK and Cancel buttons, which are all it has.
#include "CDialogObserver.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRIDTagsPreviewDialog.h"

namespace {
class LVTRIDTagsPreviewDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRIDTagsPreviewDialogObserver, kLVTRIDTagsPreviewDialogObserverImpl.Get());
