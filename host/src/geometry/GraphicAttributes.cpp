// Graphic attributes of page items: the utility that makes attribute objects, and the command that
// gives them to the items of its list.
#include "IGraphicAttributeUtils.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IApplyAttributesCmdData.h"
#include "IAttributeBossList.h"
#include "IDataBase.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrInt32.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "ISwatchInfo.h"
#include "InterfacePtr.h"
#include "PlacedContent.h"
#include "StyleIDs.h"

#include <cmath>
#include <vector>

namespace host {
namespace {
constexpr double kMostPercent = 100;
constexpr double kMostStrokeWeight = 1000;

// Both ends are inclusive: 0 and 100 pass as a tint, 100.5 and -1 do not. The isfinite test turns
// away NaN and infinity.
bool InRange(PMReal value, double most) {
    return std::isfinite(value) && value >= 0 && value <= most;
}

// The stroke type attribute accepts just these four classes, so a new path stroker must be added
// here before CreateStrokeTypeAttribute will make an attribute for it.
bool IsPathStroker(ClassID stroker) {
    return stroker == kSolidPathStrokerBoss || stroker == kDashedPathStrokerBoss ||
           stroker == kStripedPathStrokerBoss || stroker == kThinPathStrokerBoss;
}

// Checks the value before creating anything, so a refused value leaves no object to release. Null
// means either an out-of-range value or a failed creation; otherwise the reference passes to the
// caller.
IGraphicAttrRealNumber* MakeReal(ClassID cls, PMReal value, double most) {
    if (!InRange(value, most))
        return nullptr;
    IGraphicAttrRealNumber* attribute = CreateObject2<IGraphicAttrRealNumber>(cls);
    if (attribute)
        attribute->SetRealNumber(value);
    return attribute;
}

// Rules out only the invalid UID. No database is known here, so whether the UID names a swatch is
// tested later, by NamesSwatchOf when the command applies the attribute.
IGraphicAttrUID* MakeUID(ClassID cls, UID value) {
    if (!value.IsValid())
        return nullptr;
    IGraphicAttrUID* attribute = CreateObject2<IGraphicAttrUID>(cls);
    if (attribute)
        attribute->SetUIDData(value);
    return attribute;
}

// The attribute of the class that the item holds, counted; null for none.
template <typename Interface> InterfacePtr<Interface> QueryItemAttribute(const UIDRef& item, ClassID cls) {
    IDataBase* database = item.GetDataBase();
    if (!database || !database->IsValidUID(item.GetUID()))
        return InterfacePtr<Interface>();
    InterfacePtr<IAttributeBossList> list =
        QueryIfMade<IAttributeBossList>(database, item.GetUID(), kAttributeBossListImpl);
    if (!list)
        return InterfacePtr<Interface>();
    // The cast holds because QueryBoss is asked for the default interface of the very type being
    // cast to. The InterfacePtr takes over the reference, so no extra release is needed.
    return InterfacePtr<Interface>(static_cast<Interface*>(list->QueryBoss(cls, Interface::kDefaultIID)));
}

class GraphicAttributeUtilsImpl : public CPMUnknown<IGraphicAttributeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IGraphicAttrUID* CreateFillColorAttribute(UID swatch) const override {
        return MakeUID(kFillColorAttrBoss, swatch);
    }
    IGraphicAttrRealNumber* CreateFillTintAttribute(PMReal percent) const override {
        return MakeReal(kFillTintAttrBoss, percent, kMostPercent);
    }
    IGraphicAttrUID* CreateStrokeColorAttribute(UID swatch) const override {
        return MakeUID(kStrokeColorAttrBoss, swatch);
    }
    IGraphicAttrRealNumber* CreateStrokeTintAttribute(PMReal percent) const override {
        return MakeReal(kStrokeTintAttrBoss, percent, kMostPercent);
    }
    IGraphicAttrRealNumber* CreateStrokeWeightAttribute(PMReal points) const override {
        return MakeReal(kStrokeWeightAttrBoss, points, kMostStrokeWeight);
    }
    IGraphicAttrClassID* CreateStrokeTypeAttribute(ClassID stroker, int32) const override {
        if (!IsPathStroker(stroker))
            return nullptr;
        IGraphicAttrClassID* attribute = CreateObject2<IGraphicAttrClassID>(kStrokeTypeAttrBoss);
        if (attribute)
            attribute->SetClassIDData(stroker);
        return attribute;
    }
    IGraphicAttrInt32* CreateNonprintAttribute(bool16 nonprinting) const override {
        IGraphicAttrInt32* attribute = CreateObject2<IGraphicAttrInt32>(kNonprintAttrBoss);
        // Stored as exactly 1 or 0, whatever nonzero value the caller passed, because
        // DescribeGraphicAttributes prints nonprinting only for 1.
        if (attribute)
            attribute->SetInt32(nonprinting ? 1 : 0);
        return attribute;
    }
    // Fails when the item holds no fill colour attribute or the out pointer is null. *swatch is
    // written only on success, so the caller's value survives a failure. The two getters below
    // follow the same rule.
    ErrorCode GetItemFillColor(const UIDRef& item, UID* swatch) const override {
        InterfacePtr<IGraphicAttrUID> fill = QueryItemAttribute<IGraphicAttrUID>(item, kFillColorAttrBoss);
        if (!fill || !swatch)
            return kFailure;
        *swatch = fill->GetUIDData();
        return kSuccess;
    }
    ErrorCode GetItemFillTint(const UIDRef& item, PMReal* percent) const override {
        InterfacePtr<IGraphicAttrRealNumber> tint =
            QueryItemAttribute<IGraphicAttrRealNumber>(item, kFillTintAttrBoss);
        if (!tint || !percent)
            return kFailure;
        *percent = tint->GetRealNumber();
        return kSuccess;
    }
    ErrorCode GetItemNonprint(const UIDRef& item, int32* nonprinting) const override {
        InterfacePtr<IGraphicAttrInt32> state =
            QueryItemAttribute<IGraphicAttrInt32>(item, kNonprintAttrBoss);
        if (!state || !nonprinting)
            return kFailure;
        *nonprinting = state->GetInt32();
        return kSuccess;
    }
};

// Holds at most one attribute of each class, each with a reference of its own, in the order in
// which the classes were first added.
class ApplyAttributesCmdDataImpl : public CPMUnknown<IApplyAttributesCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    ~ApplyAttributesCmdDataImpl() {
        for (IPMUnknown* attribute : fAttributes)
            attribute->Release();
    }
    bool16 AddAttribute(IPMUnknown* attribute) override {
        if (!attribute)
            return kFalse;
        // The new reference is taken before the old one is released. If the same object is added
        // twice and this list holds its last reference, releasing first would destroy it.
        attribute->AddRef();
        for (IPMUnknown*& held : fAttributes)
            if (::GetClass(held) == ::GetClass(attribute)) {
                // A later attribute of the same class takes the earlier one's place: adding tint
                // 20 and then tint 50 leaves one entry, 50, and a count of 1.
                held->Release();
                held = attribute;
                return kTrue;
            }
        fAttributes.push_back(attribute);
        return kTrue;
    }
    int32 GetAttributeCount() const override { return static_cast<int32>(fAttributes.size()); }
    IPMUnknown* QueryAttribute(int32 index, PMIID iid) const override {
        if (index < 0 || index >= GetAttributeCount())
            return nullptr;
        // QueryInterface adds a reference, which the caller must release. The result is also null
        // when the attribute does not have the requested interface.
        return fAttributes[static_cast<size_t>(index)]->QueryInterface(iid);
    }

private:
    std::vector<IPMUnknown*> fAttributes; // counted
};

// A colour attribute must name a swatch of the item's own document.
bool NamesSwatchOf(IDataBase* database, const IPMUnknown* attribute) {
    // An attribute without a UID interface gives null here and passes, since it names no swatch.
    InterfacePtr<IGraphicAttrUID> colour(attribute, UseDefaultIID());
    // The UID is looked up in the item's own database, so a swatch UID from another document fails
    // unless this database has a swatch under the same number.
    return !colour || InterfacePtr<ISwatchInfo>(database, colour->GetUIDData(), UseDefaultIID());
}

// Gives every attribute of its data to every page item of its list; fails, nothing changed, for an
// item without attributes or a colour that names no swatch of the document.
class ApplyAttributesCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IApplyAttributesCmdData> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        if (!data) {
            SetError(kFailure);
            return;
        }
        // With an empty list the loop does not run and the command succeeds. With items but no
        // attributes, each item must still have an attribute list.
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            InterfacePtr<IAttributeBossList> list(database, GetItemList().At(i), UseDefaultIID());
            if (!list) {
                SetError(kFailure);
                return;
            }
            for (int32 a = 0; a < data->GetAttributeCount(); ++a) {
                InterfacePtr<IPMUnknown> attribute(data->QueryAttribute(a, IID_IBOSSINFO));
                // The swatch test runs first so that a colour without a swatch is never applied.
                // Earlier attributes and items may already be changed by now, so restoring them
                // rests on the failed command being taken back as a whole.
                if (!NamesSwatchOf(database, attribute.get()) || !list->ApplyBoss(attribute.get())) {
                    SetError(kFailure);
                    return;
                }
            }
        }
    }
    PMString CreateName() override { return PMString("Apply Attributes", PMString::kNoTranslate); }
};

std::string RealOf(IAttributeBossList* list, ClassID cls) {
    InterfacePtr<IGraphicAttrRealNumber> value(
        static_cast<IGraphicAttrRealNumber*>(list->QueryBoss(cls, IID_IGRAPHICATTRREALNUMBER)));
    return value ? FormatReal(value->GetRealNumber()) : std::string();
}

// An empty string means that the item has no such attribute. A held UID of 0 still gives "0", so
// the two cases stay apart in the description.
std::string UIDOf(IAttributeBossList* list, ClassID cls) {
    InterfacePtr<IGraphicAttrUID> value(
        static_cast<IGraphicAttrUID*>(list->QueryBoss(cls, IID_IGRAPHICATTRUID)));
    return value ? std::to_string(value->GetUIDData().Get()) : std::string();
}
} // namespace

// Each entry brings its own leading space: fill colour UID 230 on a nonprinting item gives " fill
// 230 nonprinting". An item without an attribute list gives an empty string.
std::string DescribeGraphicAttributes(IDataBase* database, UID item) {
    InterfacePtr<IAttributeBossList> list =
        QueryIfMade<IAttributeBossList>(database, item, kAttributeBossListImpl);
    if (!list)
        return std::string();
    std::string text;
    const auto add = [&text](const char* name, const std::string& value) {
        if (!value.empty())
            text += std::string(" ") + name + " " + value;
    };
    add("fill", UIDOf(list.get(), kFillColorAttrBoss));
    add("fill-tint", RealOf(list.get(), kFillTintAttrBoss));
    add("stroke", UIDOf(list.get(), kStrokeColorAttrBoss));
    add("stroke-tint", RealOf(list.get(), kStrokeTintAttrBoss));
    InterfacePtr<IGraphicAttrClassID> type(
        static_cast<IGraphicAttrClassID*>(list->QueryBoss(kStrokeTypeAttrBoss, IID_IGRAPHICATTRCLASSID)));
    if (type)
        add("stroke-type", FormatID(type->GetClassIDData()));
    InterfacePtr<IGraphicAttrInt32> nonprint(
        static_cast<IGraphicAttrInt32*>(list->QueryBoss(kNonprintAttrBoss, IID_IGRAPHICATTRINT32)));
    if (nonprint && nonprint->GetInt32() == 1)
        text += " nonprinting";
    return text;
}

void RegisterGraphicAttributeImplementations() {
    RegisterHostImplementation<GraphicAttributeUtilsImpl>(kGraphicAttributeUtilsImpl);
    RegisterHostImplementation<ApplyAttributesCmdDataImpl>(kApplyAttributesCmdDataImpl);
    RegisterHostImplementation<ApplyAttributesCmd>(kApplyAttributesCmdImpl);
}
} // namespace host
