// The drop target of the rules dialogs' lists: it moves nothing itself but tells the list's observers,
// the dialog among them, which row moves where.
#include "CListBoxDragDropTarget.h"
#include "IDragDropController.h"
#include "IListBoxDragDrop.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ConditionDragDrop.h"

#include <cstring>
#include <vector>

namespace {
// Accepts drags that offer the row flavor and turns a drop into a move message. ProcessDragDrop
// takes the dragged row from the data handler and the drop position from the controller, lets
// DropRow work out the move, and sends the result through the list's subject. Observers of the
// list have to carry the move out.
class LVTRListBoxDDTarget : public CListBoxDragDropTarget {
public:
    using CListBoxDragDropTarget::CListBoxDragDropTarget;

    bool16 CouldAcceptTypes(const IDragDropController* controller) const override {
        return controller && controller->OffersFlavor(kRulesRowDragFlavor) ? kTrue : kFalse;
    }

    ErrorCode ProcessDragDrop(IDragDropController* controller) override {
        IDataExchangeHandler* handler = controller ? controller->GetHandler(kRulesRowDragFlavor) : nullptr;
        InterfacePtr<IPanelControlData> rows(this, UseDefaultIID());
        InterfacePtr<IListBoxDragDrop> dragDrop(this, UseDefaultIID());
        if (!handler || !rows)
            return kFailure;
        const std::vector<uint8> bytes = handler->GetData();
        // With data of the wrong size the row stays -1, which is no row index, and DropRow is left
        // to judge it.
        int32 from = -1;
        if (bytes.size() == sizeof from)
            std::memcpy(&from, bytes.data(), sizeof from);
        RulesRowMove move{};
        if (!DropRow(dragDrop && dragDrop->GetKeepLast(), from, controller->GetDropBeforeRow(),
                     rows->Length(), &move))
            return kFailure;
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        // The move is a local variable, so observers must read it during this call and not keep
        // the pointer.
        if (subject)
            subject->Change(kRulesMoveConditionMessage, IID_ILISTBOXDRAGDROP, &move);
        return kSuccess;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRListBoxDDTarget, kLVTRListBoxDDTargetImpl);
