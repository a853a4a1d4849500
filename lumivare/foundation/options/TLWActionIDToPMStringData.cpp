/*
 * Holds menu entries in a vector that is searched linearly by action ID, and puts a boss interface
 * in front of it that forwards each call unchanged. Find, Remove and Add all go through IndexOf,
 * so they agree on what counts as present.
 */
#include "foundation/options/ITLWActionIDToPMStringData.h"

#include "CPMUnknown.h"
#include "foundation/options/TLWActionIDEntries.h"
#include "registration/ImplementationRegistration.h"

#include <utility>

int32 TLWActionIDEntries::Find(ActionID id, PMString& script, PMString& name) const {
    const int32 index = IndexOf(id);
    if (index < 0)
        return 0;
    script = fEntries[static_cast<size_t>(index)].script;
    name = fEntries[static_cast<size_t>(index)].name;
    return 1;
}

void TLWActionIDEntries::Remove(ActionID id) {
    const int32 index = IndexOf(id);
    // Later entries move down one, so indexes obtained earlier go stale: removing 20 from 10, 20,
    // 30 puts 30 at index 1.
    if (index >= 0)
        fEntries.erase(fEntries.begin() + index);
}

void TLWActionIDEntries::Add(ActionID id, PMString script, PMString name) {
    // The first entry wins; changing a script takes Remove, then Add, which moves the entry to the
    // end.
    if (IndexOf(id) < 0)
        fEntries.push_back(Entry{id, std::move(script), std::move(name)});
}

// Zero means success here, the opposite of Find.
int32 TLWActionIDEntries::GetLastID(ActionID& id) const {
    if (fEntries.empty())
        return 1;
    id = fEntries.back().id;
    return 0;
}

int32 TLWActionIDEntries::IndexOf(ActionID id) const {
    for (size_t index = 0; index < fEntries.size(); ++index)
        if (fEntries[index].id == id)
            return static_cast<int32>(index);
    return -1;
}

namespace {
class TLWActionIDToPMStringData : public CPMUnknown<ITLWActionIDToPMStringData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetCount() const override { return fEntries.GetCount(); }
    int32 Find(ActionID id, PMString& script, PMString& name) const override {
        return fEntries.Find(id, script, name);
    }
    void Remove(ActionID id) override { fEntries.Remove(id); }
    void Add(ActionID id, PMString script, PMString name) override {
        fEntries.Add(id, std::move(script), std::move(name));
    }
    int32 GetLastID(ActionID& id) const override { return fEntries.GetLastID(id); }
    int32 IndexOf(ActionID id) const override { return fEntries.IndexOf(id); }

private:
    // The list starts empty with each instance and goes with it.
    TLWActionIDEntries fEntries;
};
} // namespace

REGISTER_IMPLEMENTATION(TLWActionIDToPMStringData, kTLWActionIDToPMStringDataImpl);
