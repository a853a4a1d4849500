// Makes the condition editor from view 710 and the panels of list 700.
#include "CDialogCreator.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"

namespace {
// Tells the inherited dialog creation where to look: the plug-in that owns the resources, the
// dialog's resource and the list of its panels. The class adds no steps of its own, so changing
// these values changes what is built.
class LVTRRulesCritActionDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;

protected:
    PluginID GetRsrcPluginID() const override { return kGavelinPluginID; }
    int32 GetDialogRsrcID() const override { return kRulesConditionEditorDialogRsrcID; }
    int32 GetPanelListRsrcID() const override { return kRulesConditionEditorPanelListRsrcID; }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesCritActionDialogCreator, kLVTRRulesCritActionDialogCreatorImpl);
