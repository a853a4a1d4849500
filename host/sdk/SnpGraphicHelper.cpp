/*
 * Collects fill and stroke attributes for a page item and applies them in one command. Each adding
 * method has the graphic attribute utility make an attribute and passes it to AddGraphicAttribute,
 * which creates the command data for the first one and appends to it afterwards. ApplyAttributes
 * hands that data to ProcessPending, which sets the item list, processes the command and leaves
 * the helper empty, ready to collect again. The swatch and frame lookups stand apart from this and
 * touch no collected state.
 */
#include "SnpGraphicHelper.h"

#include "CmdUtils.h"
#include "HostIDs.h"
#include "IApplyAttributesCmdData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicAttributeUtils.h"
#include "IHierarchy.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

namespace {
// Each attribute the utility makes, added to the helper's data; a missing utility adds nothing.
template <class Make> void AddMade(IApplyAttributesCmdData*& pending, Make make) {
    InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
    if (!utils)
        return;
    // The InterfacePtr takes over the reference `make` returns and drops it at the end of the
    // scope. A null attribute may pass through, since AddGraphicAttribute ignores it.
    InterfacePtr<IPMUnknown> attribute(make(utils.get()));
    SnpGraphicHelper::AddGraphicAttribute(pending, attribute.get());
}
} // namespace

SnpGraphicHelper::SnpGraphicHelper(const UIDRef& item) : fItems(item) {}

SnpGraphicHelper::~SnpGraphicHelper() {
    // Attributes that were collected but not applied are dropped here along with the command data.
    if (fPending)
        fPending->Release();
}

UID SnpGraphicHelper::GetSwatchUID(const PMString& name, IDataBase* database) const {
    InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
    return database && swatches ? swatches->GetSwatchUID(database, name) : kInvalidUID;
}

void SnpGraphicHelper::AddFillColor(UID swatch) {
    AddMade(fPending, [swatch](IGraphicAttributeUtils* utils) -> IPMUnknown* {
        return utils->CreateFillColorAttribute(swatch);
    });
}

void SnpGraphicHelper::AddStrokeColor(UID swatch) {
    AddMade(fPending, [swatch](IGraphicAttributeUtils* utils) -> IPMUnknown* {
        return utils->CreateStrokeColorAttribute(swatch);
    });
}

void SnpGraphicHelper::AddStrokeWeight(PMReal points) {
    AddMade(fPending, [points](IGraphicAttributeUtils* utils) -> IPMUnknown* {
        return utils->CreateStrokeWeightAttribute(points);
    });
}

void SnpGraphicHelper::AddStrokeType(ClassID stroker, int32 option) {
    AddMade(fPending, [stroker, option](IGraphicAttributeUtils* utils) -> IPMUnknown* {
        return utils->CreateStrokeTypeAttribute(stroker, option);
    });
}

ErrorCode SnpGraphicHelper::ApplyAttributes() {
    return ProcessPending(fPending, fItems);
}

UIDRef SnpGraphicHelper::GetFrameOfContent(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    InterfacePtr<IHierarchy> node(
        database && item.GetUID().IsValid()
            ? static_cast<IHierarchy*>(database->Instantiate(item.GetUID(), IID_IHIERARCHY))
            : nullptr);
    const UID parent = node ? node->GetParentUID() : kInvalidUID;
    // Past the first test `database` cannot be null: a valid parent needs a node, and a node needs
    // a database.
    if (!parent.IsValid() || database->GetClass(parent) != kSplineItemBoss)
        return UIDRef();
    return UIDRef(database, parent);
}

void SnpGraphicHelper::AddGraphicAttribute(IApplyAttributesCmdData*& pending, IPMUnknown* attribute) {
    if (!attribute)
        return;
    if (!pending) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
        InterfacePtr<IApplyAttributesCmdData> data(command.get(), UseDefaultIID());
        if (!data)
            return;
        // forget() hands the reference on to `pending`, so the data outlives this InterfacePtr;
        // ProcessPending or the destructor releases it.
        pending = data.forget();
    }
    pending->AddAttribute(attribute);
}

ErrorCode SnpGraphicHelper::ProcessPending(IApplyAttributesCmdData*& pending, const UIDList& items) {
    if (!pending)
        return 1;
    InterfacePtr<IApplyAttributesCmdData> data(pending);
    // Cleared before the steps that can fail, so a command is processed at most once and a failed
    // one is not kept for a retry.
    pending = nullptr;
    InterfacePtr<ICommand> command(data.get(), UseDefaultIID());
    if (!command)
        return 1;
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command.get());
}
