// The merge dialog's second panel: the options.
#include "CPanelCreator.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRMergeDialogIDs.h"

// Gives the base creator the resource id of the options panel and leaves the building of the panel
// to CPanelCreator.
class LVTRMergeDlgOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return kLVTRMergeDialogOptionsPanelRsrcID; }
};

REGISTER_IMPLEMENTATION(LVTRMergeDlgOptionsPanelCreator, kLVTRMergeDlgOptionsPanelCreatorImpl.Get());
