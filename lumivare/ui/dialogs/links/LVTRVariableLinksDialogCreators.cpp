// The variable links dialog is built from its view with the panels its panel list names, one panel
// creator for each kind of link, so a panel can be replaced or reordered in the resources alone.
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "foundation/LVTRID.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"

namespace {
// Gives the dialog framework the resource IDs from which the variable links dialog and its panels
// are built. The dialog creator answers with the plug-in, the dialog view and the panel list, and
// each panel creator answers with the ID of one panel. The classes keep no state of their own, and
// the registrations at the end tie each of them to its implementation ID.
class LVTRVariableLinksDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;

protected:
    PluginID GetRsrcPluginID() const override { return kLVTRPluginID; }
    int32 GetDialogRsrcID() const override { return kLVTRVariableLinksDialogRsrcID; }
    int32 GetPanelListRsrcID() const override { return kLVTRVariableLinksPanelListRsrcID; }
};

// The panel's resource ID is the template argument, so one body serves five panels while each
// instantiation stays a separate type that can be registered by itself. Another panel takes an
// alias with its ID and a registration line below.
template <int32 Panel> class LVTRVariableLinksPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return Panel; }
};

using LVTRVariableLinksDlgPanelCreator = LVTRVariableLinksPanelCreator<kLVTRVariableLinksTextPanelRsrcID>;
using LVTRVariableLinksDlgPicturePanelCreator =
    LVTRVariableLinksPanelCreator<kLVTRVariableLinksPicturePanelRsrcID>;
using LVTRVariableLinksDlgArticlePanelCreator =
    LVTRVariableLinksPanelCreator<kLVTRVariableLinksArticlePanelRsrcID>;
using LVTRVariableLinksDlgGroupPicturePanelCreator =
    LVTRVariableLinksPanelCreator<kLVTRVariableLinksGroupPicturePanelRsrcID>;
using LVTRVariableLinksDlgBarcodePanelCreator =
    LVTRVariableLinksPanelCreator<kLVTRVariableLinksBarcodePanelRsrcID>;
} // namespace

// The panel creators differ only in the number they return, so pairing one with another's
// implementation ID would still compile and bring up the wrong panel.
REGISTER_IMPLEMENTATION(LVTRVariableLinksDialogCreator, kLVTRVariableLinksDialogCreatorImpl.Get());
REGISTER_IMPLEMENTATION(LVTRVariableLinksDlgPanelCreator, kLVTRVariableLinksDlgPanelCreatorImpl.Get());
REGISTER_IMPLEMENTATION(LVTRVariableLinksDlgPicturePanelCreator,
                        kLVTRVariableLinksDlgPicturePanelCreatorImpl.Get());
REGISTER_IMPLEMENTATION(LVTRVariableLinksDlgArticlePanelCreator,
                        kLVTRVariableLinksDlgArticlePanelCreatorImpl.Get());
REGISTER_IMPLEMENTATION(LVTRVariableLinksDlgGroupPicturePanelCreator,
                        kLVTRVariableLinksDlgGroupPicturePanelCreatorImpl.Get());
REGISTER_IMPLEMENTATION(LVTRVariableLinksDlgBarcodePanelCreator,
                        kLVTRVariableLinksDlgBarcodePanelCreatorImpl.Get());
