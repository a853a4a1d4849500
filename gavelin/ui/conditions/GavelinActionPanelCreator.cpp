// The condition editor's actions panel (view 750).
#include "CPanelCreator.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"

namespace {
// Gives the inherited panel creation the resource number to build from; registration ties the
// class to the implementation ID by which it is found.
class LVTRRulesActionPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return kRulesActionsPanelRsrcID; }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesActionPanelCreator, kLVTRRulesActionPanelCreatorImpl);
