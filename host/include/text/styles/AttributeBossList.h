// A list of text attribute bosses: at most one of each class, in class order. It is what a run of a
// strand holds (its local overrides) and what the attribute commands apply. The list holds each boss
// counted; a story keeps copies of what is applied to it, so a boss read from a story is a view of the
// story's state: change text attributes through the text commands, never through a boss read back.
#pragma once

#include "IPMUnknown.h"
#include "PMTypes.h"

#include <boost/container/small_vector.hpp>

#include <map>
#include <vector>

namespace host {
class AttributeListStreams;
}

class AttributeBossList {
public:
    AttributeBossList() = default;
    ~AttributeBossList();
    AttributeBossList(const AttributeBossList& other);
    AttributeBossList& operator=(const AttributeBossList& other);
    AttributeBossList(AttributeBossList&& other) noexcept;
    AttributeBossList& operator=(AttributeBossList&& other) noexcept;

    int32 CountBosses() const { return static_cast<int32>(fBosses.size()); }
    // kInvalidClass outside the list.
    ClassID GetClassN(int32 index) const;
    // Interface `iid` of the index-th boss (counted), or null.
    IPMUnknown* QueryBossN(int32 index, PMIID iid) const;
    // Interface `iid` of the boss of class `cls` (counted), or null when the list has none.
    IPMUnknown* QueryByClassID(ClassID cls, PMIID iid) const;
    bool16 ContainsClass(ClassID cls) const;

    // Puts the boss that `attribute` belongs to in the list, in place of one of its class; the list
    // keeps it counted. kFalse for no attribute.
    bool16 ApplyAttribute(const IPMUnknown* attribute);
    // Every boss of `other`, each in place of one of its class.
    void ApplyAttributes(const AttributeBossList& other);
    // Takes the boss of class `cls` out; kFalse when there is none.
    bool16 ClearOverride(ClassID cls);
    void Clear();

    // Two lists are equal when they hold bosses of the same classes whose persistent states stream
    // the same: what decides whether two runs of text join.
    bool Equals(const AttributeBossList& other) const;

private:
    friend class host::AttributeListStreams;
    struct Entry {
        ClassID cls;
        IPMUnknown* boss; // counted; null for a class no loaded module defines
        // The streams of implementations no loaded module reads, kept as they were read.
        std::map<uint32, std::vector<uint8>> carried;
    };
    // Most lists hold a boss or two: they sit in the list itself, so that asking a run of text for
    // one of its attributes reads no further block.
    using Entries = boost::container::small_vector<Entry, 2>;
    Entries::iterator Find(ClassID cls);
    Entries::const_iterator Find(ClassID cls) const;
    Entries fBosses;
};
