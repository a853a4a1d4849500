// A page item's attribute bosses, held as nested bosses in the item's own state, and the host's one
// attribute of its own, the stroke weight.
#include "IAttributeBossList.h"

#include "BossTable.h"
#include "CPMUnknown.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IGraphicAttrRealNumber.h"
#include "NestedBoss.h"

#include <algorithm>

namespace host {
namespace {
// Keeps at most one boss of each class, sorted by class, so that lookups are binary searches. A
// change to the list has to keep that order or Find goes wrong.
class AttributeBossListImpl : public CPMUnknown<IAttributeBossList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetBossCount() const override { return static_cast<int32>(fBosses.size()); }
    ClassID GetNthBossClass(int32 index) const override {
        return index >= 0 && index < GetBossCount() ? fBosses[static_cast<size_t>(index)].GetClass()
                                                    : kInvalidClass;
    }
    IPMUnknown* QueryBoss(ClassID cls, PMIID iid) const override {
        const auto found = Find(cls);
        // Find gives the place where the class would stand, which may hold the next higher class;
        // hence the class is compared as well as the end.
        return found == fBosses.end() || found->GetClass() != cls ? nullptr : found->Query(iid);
    }
    bool16 AddBoss(ClassID cls) override {
        const auto at = Find(cls);
        // Refuses a class that is already in the list and one the boss table does not define,
        // before anything is marked as changed.
        if ((at != fBosses.end() && at->GetClass() == cls) || !BossTable::Get().IsDefined(cls))
            return kFalse;
        NestedBoss boss(cls, Holder());
        // Checked before PreDirty, so a boss that could not be made leaves the item untouched.
        if (!boss.IsMade())
            return kFalse;
        PreDirty();
        // The place is searched again, so the insertion does not rely on an iterator obtained
        // before the boss was made and PreDirty ran.
        fBosses.insert(Find(cls), std::move(boss));
        return kTrue;
    }
    bool16 RemoveBoss(ClassID cls) override {
        const auto found = Find(cls);
        if (found == fBosses.end() || found->GetClass() != cls)
            return kFalse;
        PreDirty();
        fBosses.erase(found);
        return kTrue;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferNestedBosses(stream, fBosses, Holder()); }

private:
    // Tells a nested boss which boss and which implementation hold it; bosses read from a stream
    // get the same holder as added ones.
    BossHolder Holder() const { return BossHolder{GetBoss(), kAttributeBossListImpl}; }
    // Where a boss of `cls` is, or would go: the list is in class order.
    std::vector<NestedBoss>::iterator Find(ClassID cls) {
        return std::lower_bound(fBosses.begin(), fBosses.end(), cls,
                                [](const NestedBoss& boss, ClassID c) { return boss.GetClass() < c; });
    }
    std::vector<NestedBoss>::const_iterator Find(ClassID cls) const {
        return const_cast<AttributeBossListImpl*>(this)->Find(cls);
    }

    std::vector<NestedBoss> fBosses;
};

class GraphicAttrRealNumberImpl : public CPMUnknown<IGraphicAttrRealNumber> {
public:
    using CPMUnknown::CPMUnknown;

    PMReal GetRealNumber() const override { return fValue; }
    void SetRealNumber(PMReal value) override {
        // Setting the same value again must not mark the item as changed.
        if (value == fValue)
            return;
        PreDirty();
        fValue = value;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // Read into a copy, so that a failed read keeps the former value.
        PMReal value = fValue;
        stream->XferReal(value);
        if (stream->IsReading() && stream->IsGood())
            fValue = value;
    }

private:
    PMReal fValue = 0;
};
} // namespace

void RegisterAttributeImplementations() {
    RegisterPersistentHostImplementation<AttributeBossListImpl>(kAttributeBossListImpl);
    RegisterPersistentHostImplementation<GraphicAttrRealNumberImpl>(kGraphicAttrRealNumberImpl);
}
} // namespace host
