// A page item's attribute bosses, held as nested bosses in the item's own state, and the values of the
// host's graphic attributes: reals (stroke weight, tints), UIDs (fill and stroke colour) and a class
// (stroke type).
#include "IAttributeBossList.h"

#include "BossTable.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrInt32.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "NestedBoss.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"

#include <algorithm>

namespace host {
namespace {
// A sorted list with at most one boss of a class. Find relies on the class order and returns a
// place even when the class is missing, so the methods compare the class again before they use
// what it points to. Changes are prepared first, then announced with PreDirty, then made.
class AttributeBossListImpl : public CPMUnknown<IAttributeBossList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetBossCount() const override { return static_cast<int32>(fBosses.size()); }
    ClassID GetNthBossClass(int32 index) const override {
        // An index out of range, negative ones included, gives kInvalidClass, so a caller can walk
        // the list without a check of its own.
        return index >= 0 && index < GetBossCount() ? fBosses[static_cast<size_t>(index)].GetClass()
                                                    : kInvalidClass;
    }
    IPMUnknown* QueryBoss(ClassID cls, PMIID iid) const override {
        const auto found = Find(cls);
        // Find gives the first boss whose class is not less than the one asked for. With classes 3
        // and 7 in the list, asking for 5 lands on 7, and the class test turns that into null.
        return found == fBosses.end() || found->GetClass() != cls ? nullptr : found->Query(iid);
    }
    bool16 AddBoss(ClassID cls) override {
        const auto at = Find(cls);
        // A class already present is refused rather than replaced, and so is one the boss table
        // does not define. ApplyBoss is the method that replaces.
        if ((at != fBosses.end() && at->GetClass() == cls) || !BossTable::Get().IsDefined(cls))
            return kFalse;
        // The boss is made before PreDirty, so a failure here leaves the list and its state
        // untouched.
        NestedBoss boss(cls, Holder());
        if (!boss.IsMade())
            return kFalse;
        PreDirty();
        // The place is looked up again because making the boss and PreDirty lie between the first
        // search and this insert. Inserting there keeps the class order.
        fBosses.insert(Find(cls), std::move(boss));
        return kTrue;
    }
    bool16 RemoveBoss(ClassID cls) override {
        const auto found = Find(cls);
        if (found == fBosses.end() || found->GetClass() != cls)
            return kFalse;
        // Reached only when there is a boss to remove, so a refused call does not mark the item as
        // changed.
        PreDirty();
        fBosses.erase(found);
        return kTrue;
    }

    // Puts a copy of the given attribute in the list, in place of a boss of the same class if
    // there is one. The values travel by streaming each persistent implementation out of the
    // source and into its counterpart in the copy.
    bool16 ApplyBoss(const IPMUnknown* attribute) override {
        const ClassID cls = attribute ? ::GetClass(attribute) : kInvalidClass;
        if (cls == kInvalidClass || !BossTable::Get().IsDefined(cls))
            return kFalse;
        // The copy is made apart and put in place whole, so a stream that fails changes nothing.
        NestedBoss copy(cls, Holder());
        if (!copy.IsMade())
            return kFalse;
        InterfacePtr<IPMUnknown> into(copy.Query(IID_IBOSSINFO));
        // Implementations that cannot be streamed, or that have no counterpart in the copy, are
        // passed over; the copy keeps the state it was made with for those.
        for (const CreatedImplementation& created : GetCreatedImplementations(attribute)) {
            CreatedImplementation target{};
            if (!created.readWrite || !FindPersistentImplementation(into.get(), created.id, &target))
                continue;
            // A failure here returns before PreDirty and before the list is touched, and the
            // half-filled copy is dropped.
            if (!StreamInImplementation(target, StreamOutImplementation(created)))
                return kFalse;
        }
        PreDirty();
        // Searched after PreDirty, right before use. The same place serves both cases: an equal
        // class is overwritten, otherwise the copy goes in before the next higher class.
        const auto at = Find(cls);
        if (at != fBosses.end() && at->GetClass() == cls)
            *at = std::move(copy);
        else
            fBosses.insert(at, std::move(copy));
        return kTrue;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferNestedBosses(stream, fBosses, Holder()); }

private:
    // Tells a nested boss which object and which implementation hold it. The same value is passed
    // when bosses are added, copied or read, so they are held alike however they came into the
    // list.
    BossHolder Holder() const { return BossHolder{GetBoss(), kAttributeBossListImpl}; }
    // Where a boss of `cls` is, or would go: the list is in class order.
    std::vector<NestedBoss>::iterator Find(ClassID cls) {
        return std::lower_bound(fBosses.begin(), fBosses.end(), cls,
                                [](const NestedBoss& boss, ClassID c) { return boss.GetClass() < c; });
    }
    std::vector<NestedBoss>::const_iterator Find(ClassID cls) const {
        // Casting const away lets both forms share one search. The search changes nothing, and the
        // caller gets back a const iterator.
        return const_cast<AttributeBossListImpl*>(this)->Find(cls);
    }

    // Sorted by class with no class twice. Any new way of filling it must keep this, since the
    // binary search in Find depends on it.
    std::vector<NestedBoss> fBosses;
};

// A real-valued attribute, 0 until set. The four value classes here follow one pattern: setting an
// equal value does nothing, and a real change calls PreDirty while the old value is still in
// place.
class GraphicAttrRealNumberImpl : public CPMUnknown<IGraphicAttrRealNumber> {
public:
    using CPMUnknown::CPMUnknown;

    PMReal GetRealNumber() const override { return fValue; }
    void SetRealNumber(PMReal value) override {
        if (value == fValue)
            return;
        PreDirty();
        fValue = value;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](PMReal& value) { stream->XferReal(value); }, fValue);
    }

private:
    PMReal fValue = 0;
};

// A UID-valued attribute, invalid until set.
class GraphicAttrUIDImpl : public CPMUnknown<IGraphicAttrUID> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetUIDData() const override { return fValue; }
    void SetUIDData(UID value) override {
        if (value == fValue)
            return;
        PreDirty();
        fValue = value;
    }

    // The value goes through XferReference, as a link to another object, where the other value
    // classes transfer plain numbers.
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferReference(fValue); }

private:
    UID fValue;
};

// An integer attribute, 0 until set.
class GraphicAttrInt32Impl : public CPMUnknown<IGraphicAttrInt32> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetInt32() const override { return fValue; }
    void SetInt32(int32 value) override {
        if (value == fValue)
            return;
        PreDirty();
        fValue = value;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](int32& value) { stream->XferInt32(value); }, fValue);
    }

private:
    int32 fValue = 0;
};

// An attribute whose value is itself a class.
class GraphicAttrClassIDImpl : public CPMUnknown<IGraphicAttrClassID> {
public:
    using CPMUnknown::CPMUnknown;

    ClassID GetClassIDData() const override { return fValue; }
    void SetClassIDData(ClassID value) override {
        if (value == fValue)
            return;
        PreDirty();
        fValue = value;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](ClassID& value) {
                // The class number travels as a signed 32-bit integer and is cast back afterwards.
                // A number with the top bit set survives: 0x80000001 is written as -2147483647 and
                // becomes 0x80000001 again. The same lines serve reading and writing; when
                // writing, the value comes back unchanged.
                int32 number = static_cast<int32>(value.Get());
                stream->XferInt32(number);
                value = ClassID(static_cast<uint32>(number));
            },
            fValue);
    }

private:
    ClassID fValue;
};
} // namespace

// All five classes have a ReadWrite and are registered as persistent, so their values are kept
// with the object that carries them.
void RegisterAttributeImplementations() {
    RegisterPersistentHostImplementation<AttributeBossListImpl>(kAttributeBossListImpl);
    RegisterPersistentHostImplementation<GraphicAttrRealNumberImpl>(kGraphicAttrRealNumberImpl);
    RegisterPersistentHostImplementation<GraphicAttrUIDImpl>(kGraphicAttrUIDImpl);
    RegisterPersistentHostImplementation<GraphicAttrClassIDImpl>(kGraphicAttrClassIDImpl);
    RegisterPersistentHostImplementation<GraphicAttrInt32Impl>(kGraphicAttrInt32Impl);
}
} // namespace host
