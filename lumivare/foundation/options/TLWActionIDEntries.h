// The entries of the dynamic Options menus as their list keeps them: per action ID, the script the entry
// runs and the entry's name, in the order the entries were added. ITLWActionIDToPMStringData answers
// from one; code that needs the same answers without a boss (the Options menu's fuzz target) uses it
// directly.
#pragma once

#include "PMString.h"
#include "PMTypes.h"

#include <vector>

class TLWActionIDEntries {
public:
    int32 GetCount() const { return static_cast<int32>(fEntries.size()); }
    // 1 with the entry's script and name; 0, both left alone, when the ID has no entry.
    int32 Find(ActionID id, PMString& script, PMString& name) const;
    // Keeps the order of the others; nothing when the ID has no entry.
    void Remove(ActionID id);
    // Appends the entry unless the ID has one already.
    void Add(ActionID id, PMString script, PMString name);
    // 0 with the ID of the last entry; 1, `id` left alone, when there is none.
    int32 GetLastID(ActionID& id) const;
    // The entry's index, or -1.
    int32 IndexOf(ActionID id) const;
    void Clear() { fEntries.clear(); }

private:
    struct Entry {
        ActionID id;
        PMString script;
        PMString name;
    };
    std::vector<Entry> fEntries;
};
