/*
 * Collects fill and stroke attributes in two separate stores and applies both on request. Colours,
 * weight and stroke type go straight to the SDK helper, while tints are made by the graphic
 * attribute utility and gathered in `pending`. Nothing reaches the item through the setters alone;
 * ApplyAttributes has to follow them.
 */
#include "graphics/TLXGraphicHelper.h"

#include "IApplyAttributesCmdData.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttributeUtils.h"
#include "InterfacePtr.h"
#include "SnpGraphicHelper.h"
#include "UtilsBoss.h"

namespace {
// A tint attribute from the graphic attribute utility; null without the utility or for a bad value.
template <class Make> IPMUnknown* MakeTint(Make make) {
    InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
    return utils ? make(utils.get()) : nullptr;
}
} // namespace

TLXGraphicHelper::TLXGraphicHelper(const UIDRef& item) : items(item), sdk(new SnpGraphicHelper(item)) {}

TLXGraphicHelper::~TLXGraphicHelper() {
    // The SDK helper is owned outright and deleted, while `pending` is reference counted and is
    // still null if no attribute was ever added to it.
    delete sdk;
    if (pending)
        pending->Release();
}

UID* TLXGraphicHelper::GetSwatchUID(UID* out, PMString name, IDataBase* database) {
    *out = kInvalidUID;
    if (database)
        *out = sdk->GetSwatchUID(name, database);
    // Hands back the caller's own pointer, so the call can stand directly as the argument of
    // SetFillColor or SetStrokeColor.
    return out;
}

void TLXGraphicHelper::SetFillColor(const UID* swatch) {
    if (swatch)
        sdk->AddFillColor(*swatch);
}

void TLXGraphicHelper::SetFillTint(const PMReal* percent) {
    if (!percent)
        return;
    // The smart pointer takes over the new attribute's reference and releases it when the method
    // ends.
    InterfacePtr<IPMUnknown> tint(MakeTint([percent](IGraphicAttributeUtils* utils) -> IPMUnknown* {
        return utils->CreateFillTintAttribute(*percent);
    }));
    AddGraphicAttribute(tint.get());
}

void TLXGraphicHelper::SetStrokeColor(const UID* swatch) {
    if (swatch)
        sdk->AddStrokeColor(*swatch);
}

void TLXGraphicHelper::SetStrokeTint(const PMReal* percent) {
    if (!percent)
        return;
    InterfacePtr<IPMUnknown> tint(MakeTint([percent](IGraphicAttributeUtils* utils) -> IPMUnknown* {
        return utils->CreateStrokeTintAttribute(*percent);
    }));
    AddGraphicAttribute(tint.get());
}

void TLXGraphicHelper::SetStrokeWeight(const PMReal* points) {
    if (points)
        sdk->AddStrokeWeight(*points);
}

void TLXGraphicHelper::SetStrokeType(const ClassID* strokeType) {
    if (strokeType)
        sdk->AddStrokeType(*strokeType, 0);
}

int32 TLXGraphicHelper::ApplyAttributes() {
    SnpGraphicHelper::ProcessPending(pending, items);
    // Only this result is returned, so a call with nothing but tints can apply them and still
    // answer 1.
    return sdk->ApplyAttributes();
}

void TLXGraphicHelper::AddGraphicAttribute(IPMUnknown* attribute) {
    SnpGraphicHelper::AddGraphicAttribute(pending, attribute);
}
