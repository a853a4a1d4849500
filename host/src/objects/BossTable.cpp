/*
 * Holds boss classes by ID and finds what stands behind an interface by walking from a class up
 * through its parents. At each level the class's own bindings are tried before its add-ins, and
 * the first match ends the walk. Answers, misses included, are kept in two caches that even const
 * lookups write without a lock, so calls must not overlap between threads. Whatever changes a
 * definition, an add-in or a refusal has to call Forget afterwards.
 */
#include "BossTable.h"

#include <algorithm>
#include <cstddef>

namespace host {
namespace {
// Parent chains come from resource files; a cycle must not hang a query.
constexpr int kMaxParentDepth = 64;

const InterfaceBinding* FindBinding(const std::vector<InterfaceBinding>& bindings, PMIID iid) {
    for (const InterfaceBinding& binding : bindings)
        if (binding.iid == iid)
            return &binding;
    return nullptr;
}
} // namespace

BossTable& BossTable::Get() {
    static BossTable table;
    return table;
}

// The parent is not checked: chains are followed by ID at query time, so a parent may be defined
// after its children. `problem` is written only on failure.
bool BossTable::Define(const BossDefinition& boss, std::string* problem) {
    if (const Entry* existing = FindEntry(boss.cls)) {
        *problem =
            "boss " + FormatID(boss.cls) + " is already defined by " +
            (existing->definition.module.empty() ? std::string("the host") : existing->definition.module);
        return false;
    }
    fClasses.emplace(boss.cls.Get(), Entry{boss, {}, {}, fSequence++});
    // A lookup made earlier may have cached a miss for this class, or for a child whose walk
    // stopped here.
    Forget();
    return true;
}

bool BossTable::AddIn(ClassID cls, const InterfaceBinding& binding, const std::string& module,
                      std::string* problem) {
    auto found = fClasses.find(cls.Get());
    if (found == fClasses.end()) {
        *problem = "add-in to boss " + FormatID(cls) + ", which no resource defines";
        return false;
    }
    Entry& entry = found->second;
    // Only this class's own level is checked, so an add-in may bind an interface that a parent has
    // too, and then hides the parent's binding.
    if (FindBinding(entry.definition.interfaces, binding.iid) || FindBinding(entry.addIns, binding.iid)) {
        *problem = "add-in of interface " + FormatID(binding.iid) + " to boss " + FormatID(cls) +
                   ", which already has it";
        return false;
    }
    entry.addIns.push_back(binding);
    entry.addInModules.push_back(module);
    Forget();
    return true;
}

bool BossTable::RemoveAddIn(ClassID cls, PMIID iid, const std::string& module) {
    auto found = fClasses.find(cls.Get());
    if (found == fClasses.end())
        return false;
    Entry& entry = found->second;
    for (size_t i = 0; i < entry.addIns.size(); ++i)
        if (entry.addIns[i].iid == iid && entry.addInModules[i] == module) {
            // Both vectors lose the same index, since an add-in and its module are matched by
            // position alone.
            entry.addIns.erase(entry.addIns.begin() + static_cast<std::ptrdiff_t>(i));
            entry.addInModules.erase(entry.addInModules.begin() + static_cast<std::ptrdiff_t>(i));
            // Without this, a later add-in of the same interface would stay refused until Clear.
            fRefused.erase(Key(cls, iid.Get()));
            Forget();
            return true;
        }
    return false;
}

bool BossTable::IsDefined(ClassID cls) const {
    return FindEntry(cls) != nullptr;
}

const BossDefinition* BossTable::Find(ClassID cls) const {
    const Entry* entry = FindEntry(cls);
    return entry ? &entry->definition : nullptr;
}

ImplementationID BossTable::FindImplementation(ClassID cls, PMIID iid) const {
    // Taken before the walk, which overwrites `cls`: the answer belongs to the class asked about,
    // not to the ancestor that supplied it.
    const uint64 key = Key(cls, iid.Get());
    const auto known = fImplementations.find(key);
    if (known != fImplementations.end())
        return known->second;
    // The miss is stored first, so each early exit below leaves it cached; a match overwrites it
    // through the reference.
    ImplementationID& found = fImplementations[key];
    found = kInvalidImpl;
    // A refusal stops the whole walk, parents included, but only for this class: a child has its
    // own key and can still inherit the binding.
    if (fRefused.count(key))
        return found;
    for (int depth = 0; depth < kMaxParentDepth && cls.IsValid(); ++depth) {
        const Entry* entry = FindEntry(cls);
        if (!entry)
            break;
        if (const InterfaceBinding* binding = FindBinding(entry->definition.interfaces, iid))
            return found = binding->impl;
        if (const InterfaceBinding* binding = FindBinding(entry->addIns, iid))
            return found = binding->impl;
        cls = entry->definition.parent;
    }
    return found;
}

// Walks as FindImplementation does but ignores refusals, so it can still name the module behind a
// refused binding.
std::string BossTable::FindBinder(ClassID cls, PMIID iid) const {
    for (int depth = 0; depth < kMaxParentDepth && cls.IsValid(); ++depth) {
        const Entry* entry = FindEntry(cls);
        if (!entry)
            break;
        if (FindBinding(entry->definition.interfaces, iid))
            return entry->definition.module;
        for (size_t i = 0; i < entry->addIns.size(); ++i)
            if (entry->addIns[i].iid == iid)
                return entry->addInModules[i];
        cls = entry->definition.parent;
    }
    return std::string();
}

void BossTable::RefuseInterface(ClassID cls, PMIID iid) {
    fRefused.insert(Key(cls, iid.Get()));
    // The binding may have been answered and cached before it was refused.
    Forget();
}

PMIID BossTable::FindInterfaceOf(ClassID cls, ImplementationID impl) const {
    const uint64 key = Key(cls, impl.Get());
    const auto known = fInterfaces.find(key);
    if (known != fInterfaces.end())
        return known->second;
    return fInterfaces[key] = SearchInterfaceOf(cls, impl);
}

PMIID BossTable::SearchInterfaceOf(ClassID cls, ImplementationID impl) const {
    const ClassID queried = cls;
    for (int depth = 0; depth < kMaxParentDepth && cls.IsValid(); ++depth) {
        const Entry* entry = FindEntry(cls);
        if (!entry)
            break;
        // A matching binding counts only if the queried class really resolves to it. If a child
        // binds interface 1 to A and its parent binds 1 to B, asking the child for B skips the
        // parent's binding, because interface 1 gives A there.
        for (const std::vector<InterfaceBinding>* bindings : {&entry->definition.interfaces, &entry->addIns})
            for (const InterfaceBinding& binding : *bindings)
                if (binding.impl == impl && FindImplementation(queried, binding.iid) == impl)
                    return binding.iid;
        cls = entry->definition.parent;
    }
    return kInvalidInterfaceID;
}

std::vector<PMIID> BossTable::AddedInterfaces(ClassID cls) const {
    std::vector<PMIID> added;
    if (const Entry* entry = FindEntry(cls))
        for (const InterfaceBinding& binding : entry->addIns)
            if (!fRefused.count(Key(cls, binding.iid.Get())))
                added.push_back(binding.iid);
    return added;
}

std::vector<const BossDefinition*> BossTable::ClassesWithInterface(PMIID iid) const {
    std::vector<const Entry*> matches;
    for (const auto& item : fClasses)
        if (FindImplementation(item.second.definition.cls, iid).IsValid())
            matches.push_back(&item.second);
    // The map has no useful order. Module order decides first: order 0 with sequence 7 comes
    // before order 1 with sequence 5.
    std::sort(matches.begin(), matches.end(), [](const Entry* a, const Entry* b) {
        if (a->definition.moduleOrder != b->definition.moduleOrder)
            return a->definition.moduleOrder < b->definition.moduleOrder;
        return a->sequence < b->sequence;
    });
    // These pointers lead into the table's entries and hold until Clear, as do those from Find.
    std::vector<const BossDefinition*> result;
    for (const Entry* entry : matches)
        result.push_back(&entry->definition);
    return result;
}

void BossTable::Clear() {
    fClasses.clear();
    fRefused.clear();
    fSequence = 0;
    Forget();
}

// Everything goes, because a change to one class can alter the answers of all its descendants and
// entries do not record their children.
void BossTable::Forget() const {
    fImplementations.clear();
    fInterfaces.clear();
}

const BossTable::Entry* BossTable::FindEntry(ClassID cls) const {
    auto found = fClasses.find(cls.Get());
    return found == fClasses.end() ? nullptr : &found->second;
}
} // namespace host
