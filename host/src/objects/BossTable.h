// The boss definitions of the host and of every loaded module, with the add-ins they put on each other.
#pragma once

#include "PMTypes.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {
struct InterfaceBinding {
    PMIID iid;
    ImplementationID impl;
};

struct BossDefinition {
    ClassID cls;
    ClassID parent;
    std::string name;
    std::vector<InterfaceBinding> interfaces;
    std::string module;    // the module whose resources define it
    int32 moduleOrder = 0; // its place in the load order; the host's own bosses are 0
};

class BossTable {
public:
    static BossTable& Get();

    bool Define(const BossDefinition& boss, std::string* problem);
    // `module` names the module whose resources add it ("" for the host's own).
    bool AddIn(ClassID cls, const InterfaceBinding& binding, const std::string& module, std::string* problem);
    // Takes back the add-in of interface `iid` that `module` put on class `cls`; false when it has none.
    bool RemoveAddIn(ClassID cls, PMIID iid, const std::string& module);
    bool IsDefined(ClassID cls) const;
    const BossDefinition* Find(ClassID cls) const;
    // The implementation behind `iid` on class `cls`: its own interfaces and add-ins first, then its
    // parents'.
    ImplementationID FindImplementation(ClassID cls, PMIID iid) const;
    // The interface of class `cls` that implementation `impl` stands behind, found in the same order;
    // kInvalidInterfaceID when the class has none. An interface an earlier level binds elsewhere does
    // not count.
    PMIID FindInterfaceOf(ClassID cls, ImplementationID impl) const;
    // The module whose resources bind `iid` on class `cls` (found as FindImplementation finds it); "" for
    // the host's own, and when nothing binds it.
    std::string FindBinder(ClassID cls, PMIID iid) const;
    // From now on until Clear, class `cls` answers that it has no interface `iid`: its binding turned
    // out to be unusable (an implementation of another kind).
    void RefuseInterface(ClassID cls, PMIID iid);
    // Classes that have interface `iid`, in module load order and, within a module, definition order.
    std::vector<const BossDefinition*> ClassesWithInterface(PMIID iid) const;
    // The interfaces that modules' add-ins give class `cls` itself, in the order they were added.
    std::vector<PMIID> AddedInterfaces(ClassID cls) const;
    void Clear();

private:
    struct Entry {
        BossDefinition definition;
        std::vector<InterfaceBinding> addIns;
        std::vector<std::string> addInModules; // beside addIns
        int32 sequence;
    };
    const Entry* FindEntry(ClassID cls) const;
    PMIID SearchInterfaceOf(ClassID cls, ImplementationID impl) const;

    static uint64 Key(ClassID cls, uint32 id) { return uint64(cls.Get()) << 32 | id; }
    void Forget() const;

    std::unordered_map<uint32, Entry> fClasses;
    int32 fSequence = 0;
    // Every boss a host makes asks these again and again: the answers are kept until a definition
    // changes.
    mutable std::unordered_map<uint64, ImplementationID> fImplementations;
    mutable std::unordered_map<uint64, PMIID> fInterfaces;
    std::unordered_set<uint64> fRefused; // class and interface
};
} // namespace host
