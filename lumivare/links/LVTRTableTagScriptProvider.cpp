// The 'TLta' script property of table cells: the text-tag attribute of a cell as its id and data, so
// that a script can read, copy and set the tag the system keeps on a cell. A set is one undoable step;
// setting the scripting "nothing" leaves the cell's tag in place.
#include "AttributeBossList.h"
#include "CPMUnknown.h"
#include "IScriptProvider.h"
#include "ITableCellAttributes.h"
#include "ITableModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "links/LVTRTagIdentity.h"
#include "links/LVTRTagScriptAccess.h"
#include "registration/ImplementationRegistration.h"

#include <vector>

namespace {
constexpr ScriptID kTableTagProperty{0x544C7461}; // 'TLta'
constexpr ImplementationID kTLXTableTagScriptProviderImpl{0xE2C05};
constexpr ErrorCode kRefused = 1;
constexpr int16 kVDPMode = 0;

// A new text-tag attribute with a fresh id and no data: the VDP identity, or empty strings.
ITextTagAttr* NewTableTag(bool withIdentity) {
    tagDataRec identity;
    if (withIdentity)
        InitTagDataRec(&identity, kVDPMode);
    return CreateTextTagAttribute(identity.owner, identity.highlight, identity.color, identity.spare,
                                  nullptr);
}
} // namespace

class TLXTableTagScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 GetNthProperty(int32 n, ScriptID* property, PMIID* objectInterface) const override {
        if (n != 0)
            return kFalse;
        *property = kTableTagProperty;
        *objectInterface = IID_ITABLECELLATTRIBUTES;
        return kTrue;
    }

    ErrorCode AccessProperty(ScriptID property, ScriptRequest* request, const UIDRef& object) override {
        if (property != kTableTagProperty)
            return kScriptRequestNotHandled;
        InterfacePtr<ITableCellAttributes> cells(object, UseDefaultIID());
        if (!request || !cells || request->GetTargetKind() != ScriptRequest::kCell)
            return kRefused;
        GridAddress cell;
        request->GetCell(&cell.row, &cell.col);
        InterfacePtr<ITableModel> table(cells.get(), UseDefaultIID());
        if (!table || !table->IsValidRow(cell.row) || !table->IsValidColumn(cell.col))
            return kRefused;
        InterfacePtr<ITextTagAttr> tag(NewTableTag(true));
        if (!tag)
            return kRefused;
        for (int32 n = 0; n < cells->CountCellAttributes(cell); ++n) {
            if (cells->GetNthCellAttributeClass(cell, n) != kTextTagAttrBoss)
                continue;
            InterfacePtr<ITextTagAttr> current(static_cast<ITextTagAttr*>(
                cells->QueryCellAttribute(cell, kTextTagAttrBoss, IID_ITEXTTAGATTR)));
            if (!current)
                return kRefused;
            tag->SetUniqueID(current->GetUniqueID());
            tag->SetData(current->CopyData());
        }
        if (request->IsGet()) {
            if (tag->GetDataLength() <= 0) {
                request->SetAnswerNothing();
                return kSuccess;
            }
            request->SetAnswerList(TagScriptAnswer(*tag));
            return kSuccess;
        }
        return Set(request, cells.get(), cell, tag.get());
    }

private:
    static ErrorCode Set(ScriptRequest* request, ITableCellAttributes* cells, const GridAddress& cell,
                         ITextTagAttr* tag) {
        // "Nothing" removes no cell tag: a script clears a cell's tag by other means.
        InterfacePtr<IScriptDataUtils> values(UtilsBoss::QueryUtils<IScriptDataUtils>());
        if (values && values->IsNothing(request))
            return kSuccess;
        if (!TakeTagScriptValue(request, tag))
            return kRefused;
        if (tag->GetDataLength() <= 0)
            return kSuccess;
        // The tag the cell takes: a new object with the identity, id and data of the one read.
        InterfacePtr<ITextTagAttr> applied(NewTableTag(false));
        if (!applied)
            return kRefused;
        CopyTagInto(*tag, applied.get());
        AttributeBossList attributes;
        attributes.ApplyAttribute(applied.get());
        return cells->ApplyCellOverrides(cell, &attributes);
    }
};

REGISTER_IMPLEMENTATION(TLXTableTagScriptProvider, kTLXTableTagScriptProviderImpl);
