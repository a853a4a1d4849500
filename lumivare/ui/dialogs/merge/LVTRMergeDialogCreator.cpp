// The merge dialog is built from its view with the panels its panel list names, so a panel can be
// replaced or reordered in the resources alone.
#include "CDialogCreator.h"
#include "foundation/LVTRID.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRMergeDialogIDs.h"

class LVTRMergeDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;

protected:
    PluginID GetRsrcPluginID() const override { return kLVTRPluginID; }
    int32 GetDialogRsrcID() const override { return kLVTRMergeDialogRsrcID; }
    int32 GetPanelListRsrcID() const override { return kLVTRMergeDialogPanelListRsrcID; }
};

REGISTER_IMPLEMENTATION(LVTRMergeDialogCreator, kLVTRMergeDialogCreatorImpl.Get());
