// The process document dialog is built from its view with the panels its panel list names: the main
// panel (what to do, which pages) and the options panel (copy-fit and rules).
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "foundation/LVTRID.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRProcessDocumentDialog.h"

class LVTRProcessDocDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;

protected:
    PluginID GetRsrcPluginID() const override { return kLVTRPluginID; }
    int32 GetDialogRsrcID() const override { return kLVTRProcessDocDialogRsrcID; }
    int32 GetPanelListRsrcID() const override { return kLVTRProcessDocDialogPanelListRsrcID; }
};

class LVTRProcessDocDlgMainPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return kLVTRProcessDocDialogMainPanelRsrcID; }
};

class LVTRProcessDocDlgOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return kLVTRProcessDocDialogOptionsPanelRsrcID; }
};

REGISTER_IMPLEMENTATION(LVTRProcessDocDialogCreator, kLVTRProcessDocDialogCreatorImpl.Get());
REGISTER_IMPLEMENTATION(LVTRProcessDocDlgMainPanelCreator, kLVTRProcessDocDlgMainPanelCreatorImpl.Get());
REGISTER_IMPLEMENTATION(LVTRProcessDocDlgOptionsPanelCreator,
                        kLVTRProcessDocDlgOptionsPanelCreatorImpl.Get());
