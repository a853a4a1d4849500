// The merge dialog's first panel: records, step mode and what the merge produces.
#include "CPanelCreator.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRMergeDialogIDs.h"

class LVTRMergeDlgMainPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return kLVTRMergeDialogMainPanelRsrcID; }
};

REGISTER_IMPLEMENTATION(LVTRMergeDlgMainPanelCreator, kLVTRMergeDlgMainPanelCreatorImpl.Get());
