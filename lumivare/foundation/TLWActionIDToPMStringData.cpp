/*
 * Keeps action IDs in the order they were added, each with a script and a name. Add, Remove and
 * Find share one linear search by ID. Add ignores an ID that is already listed, so its first
 * strings stay until Remove drops the entry.
 */
#include "foundation/ITLWActionIDToPMStringData.h"

#include "CPMUnknown.h"
#include "registration/ImplementationRegistration.h"

#include <vector>

namespace {
class TLWActionIDToPMStringData : public CPMUnknown<ITLWActionIDToPMStringData> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetCount() const override { return static_cast<int32>(fEntries.size()); }

    int32 Find(ActionID id, PMString& script, PMString& name) const override {
        const int32 index = IndexOf(id);
        if (index < 0)
            return 0;
        script = fEntries[index].script;
        name = fEntries[index].name;
        return 1;
    }

    void Remove(ActionID id) override {
        const int32 index = IndexOf(id);
        if (index >= 0)
            fEntries.erase(fEntries.begin() + index);
    }

    void Add(ActionID id, PMString script, PMString name) override {
        if (IndexOf(id) < 0)
            fEntries.push_back(Entry{id, std::move(script), std::move(name)});
    }

    // The return value runs opposite to Find: 0 means id was set, 1 means the list is empty and id
    // is untouched. After adding 5 and 9 and then removing 9, it gives 5.
    int32 GetLastID(ActionID& id) const override {
        if (fEntries.empty())
            return 1;
        id = fEntries.back().id;
        return 0;
    }

    int32 IndexOf(ActionID id) const override {
        for (size_t index = 0; index < fEntries.size(); ++index)
            if (fEntries[index].id == id)
                return static_cast<int32>(index);
        return -1;
    }

private:
    struct Entry {
        ActionID id;
        PMString script;
        PMString name;
    };
    std::vector<Entry> fEntries;
};
} // namespace

REGISTER_IMPLEMENTATION(TLWActionIDToPMStringData, kTLWActionIDToPMStringDataImpl);
