// The ID tags preview's observer: the host watches its OK and Cancel buttons, which are all it has.
#include "CDialogObserver.h"
#include "foundation/LVTRIDTagsPreviewDialogController.h"
#include "registration/ImplementationRegistration.h"

namespace {
class LVTRIDTagsPreviewDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRIDTagsPreviewDialogObserver, kLVTRIDTagsPreviewDialogObserverImpl.Get());
