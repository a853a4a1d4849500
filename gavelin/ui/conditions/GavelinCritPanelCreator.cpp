// The condition editor's criteria panel (view 730).
#include "CPanelCreator.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"

namespace {
// Gives the criteria panel its resource ID and leaves the rest of the panel's creation to
// CPanelCreator, whose constructors it inherits.
class LVTRRulesCritPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return kRulesCriteriaPanelRsrcID; }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesCritPanelCreator, kLVTRRulesCritPanelCreatorImpl);
