// The data-exchange handler of a row drag in the rules dialogs' lists: it holds the dragged row.
#include "CDataExchangeHandlerFor.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ConditionDragDrop.h"

namespace {
class LVTRListDEHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    PMFlavor GetFlavor() const override { return kRulesRowDragFlavor; }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRListDEHandler, kLVTRListDEHandlerImpl);
