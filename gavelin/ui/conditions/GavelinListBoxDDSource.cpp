// The drag source of the rules dialogs' lists: the selected row, unless the list keeps its last row and
// that is the one selected.
#include "CDragDropSource.h"
#include "IDragDropController.h"
#include "IListBoxController.h"
#include "IListBoxDragDrop.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ConditionDragDrop.h"

#include <cstring>
#include <vector>

namespace {
// Starts the drag of one row by handing the row's index, as bytes, to the data handler of the row
// flavor. The list, its rows and the keep-last setting are interfaces of the same boss, and
// StartRowDrag decides from them whether the row may leave. A kFalse result adds no content to the
// drag.
class LVTRListBoxDDSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;

    bool16 AddDragContent(IDragDropController* controller) override {
        InterfacePtr<IListBoxController> list(this, UseDefaultIID());
        InterfacePtr<IPanelControlData> rows(this, UseDefaultIID());
        InterfacePtr<IListBoxDragDrop> dragDrop(this, UseDefaultIID());
        if (!controller || !list || !rows)
            return kFalse;
        const int32 row = list->GetSelected();
        // A list without IListBoxDragDrop counts as one that does not keep its last row.
        if (!StartRowDrag(dragDrop && dragDrop->GetKeepLast(), row, rows->Length()))
            return kFalse;
        IDataExchangeHandler* handler = controller->GetHandler(kRulesRowDragFlavor);
        if (!handler)
            return kFalse;
        // The index travels as a plain int32; the drop target ignores data of another size.
        std::vector<uint8> bytes(sizeof row);
        std::memcpy(bytes.data(), &row, sizeof row);
        handler->SetData(bytes);
        controller->AddFlavor(kRulesRowDragFlavor);
        return kTrue;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRListBoxDDSource, kLVTRListBoxDDSourceImpl);
