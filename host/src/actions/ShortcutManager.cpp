// The shortcut manager of the session and the shortcut sets it keeps in the session workspace.
#include "IShortcutManager.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "PersistentFields.h"

#include <algorithm>
#include <map>
#include <vector>

namespace host {
namespace {
constexpr PMIID IID_ISHORTCUTSETS{0xFE0E05};
constexpr ImplementationID kShortcutManagerImpl{0xFE0E04};
constexpr ImplementationID kShortcutSetsImpl{0xFE0E05};

using Shortcuts = std::map<uint32, std::vector<std::string>>;

// The outer key is a set's name and the inner key an action ID. Nothing here forces current to
// name an entry of sets; Load copes with a name that has none, while SetCurrentShortcutSet refuses
// one.
struct ShortcutSets {
    std::map<std::string, Shortcuts> sets;
    std::string current;
    int32 value = 0;
    // Every field takes part, so a field added to the struct has to be added here too, or two
    // values that differ only in it would count as equal.
    bool operator==(const ShortcutSets& other) const {
        return sets == other.sets && current == other.current && value == other.value;
    }
};

// The session workspace's shortcut sets, saved with it.
class IShortcutSets : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISHORTCUTSETS;
    virtual const ShortcutSets& Get() const = 0;
    virtual void Set(const ShortcutSets& sets) = 0;
};

// A count read from the stream: a negative one cannot be true.
bool XferCount(IPMStream* stream, int32& count) {
    // When writing, count is the real size and passes through unchanged; when reading, the stream
    // replaces the zero the caller took from an empty container.
    stream->XferInt32(count);
    if (count < 0)
        stream->SetStreamState(IPMStream::kStreamEnd);
    return stream->IsGood();
}

// The sets (an int32 count; each a name, an int32 count of actions and each action's int32 ID, int32
// count and keys), then the current set's name and value. Counts are not trusted: a read stops where
// the stream ends.
void XferSets(IPMStream* stream, ShortcutSets& data) {
    int32 setCount = static_cast<int32>(data.sets.size());
    if (!XferCount(stream, setCount))
        return;
    // This iterator is only dereferenced and advanced when writing, where setCount is the size of
    // the map and so keeps it short of the end.
    auto set = data.sets.begin();
    for (int32 s = 0; s < setCount && stream->IsGood(); ++s) {
        // The name has to be taken before the next statement moves the iterator on to the
        // following set.
        std::string name = stream->IsWriting() ? set->first : std::string();
        Shortcuts read;
        // Both branches are lvalues of the same type, so the reference binds to the stored set
        // when writing and to the empty local when reading, without a copy. The local is fresh for
        // each set, so no shortcuts leak from one set into the next.
        Shortcuts& shortcuts = stream->IsWriting() ? (set++)->second : read;
        stream->XferString(name);
        int32 actionCount = static_cast<int32>(shortcuts.size());
        if (!XferCount(stream, actionCount))
            return;
        auto action = shortcuts.begin();
        for (int32 a = 0; a < actionCount && stream->IsGood(); ++a) {
            uint32 id = stream->IsWriting() ? action->first : 0;
            std::vector<std::string> readKeys;
            std::vector<std::string>& keys = stream->IsWriting() ? (action++)->second : readKeys;
            stream->XferInt32(id);
            int32 keyCount = static_cast<int32>(keys.size());
            if (!XferCount(stream, keyCount))
                return;
            for (int32 k = 0; k < keyCount && stream->IsGood(); ++k) {
                std::string key = stream->IsWriting() ? keys[static_cast<size_t>(k)] : std::string();
                stream->XferString(key);
                if (stream->IsReading())
                    readKeys.push_back(key);
            }
            // Assignment rather than insertion: if an action ID comes twice in the stream, the
            // later keys replace the earlier ones.
            if (stream->IsReading())
                read[id] = readKeys;
        }
        if (stream->IsReading())
            data.sets[name] = read;
    }
    stream->XferString(data.current);
    stream->XferInt32(data.value);
}

class ShortcutSetsImpl : public CPMUnknown<IShortcutSets> {
public:
    using CPMUnknown::CPMUnknown;
    const ShortcutSets& Get() const override { return fSets; }
    void Set(const ShortcutSets& sets) override { ChangeField(*this, fSets, sets); }

    // One function serves both directions. Reading goes into a local value that is moved into
    // fSets only if the stream is still good at the end, so a truncated or malformed stream leaves
    // the present sets whole instead of half replaced.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (stream->IsWriting()) {
            XferSets(stream, fSets);
            return;
        }
        ShortcutSets read;
        XferSets(stream, read);
        if (stream->IsGood())
            fSets = std::move(read);
    }

private:
    ShortcutSets fSets;
};

// Looked up afresh on each call instead of being kept. The result can be null, for instance
// without a session, and callers test it before use.
InterfacePtr<IShortcutSets> QuerySets() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    return InterfacePtr<IShortcutSets>(workspace.get(), UseDefaultIID());
}

class ShortcutManagerImpl : public CPMUnknown<IShortcutManager> {
public:
    using CPMUnknown::CPMUnknown;

    void AddShortcutToSet(const PMString& setName, ActionID action, const PMString& key) override {
        InterfacePtr<IShortcutSets> stored = QuerySets();
        if (!stored)
            return;
        // A copy is edited and handed back through Set, because Get gives only a const reference.
        // The brackets in the next statement create the set and the action if either is new.
        ShortcutSets sets = stored->Get();
        std::vector<std::string>& keys = sets.sets[setName.GetUTF8String()][action.Get()];
        if (std::find(keys.begin(), keys.end(), key.GetUTF8String()) == keys.end())
            keys.push_back(key.GetUTF8String());
        stored->Set(sets);
        if (setName.GetUTF8String() == sets.current) {
            // If nothing was loaded yet, Load reads the set just stored, which already holds the
            // new key; if it was loaded before, the key is still missing from the live list. The
            // search below covers both cases, so the key ends up there once.
            Load();
            std::vector<std::string>& live = fLive[action.Get()];
            if (std::find(live.begin(), live.end(), key.GetUTF8String()) == live.end())
                live.push_back(key.GetUTF8String());
        }
    }
    int32 CountShortcutsOfAction(ActionID action) const override {
        Load();
        const auto found = fLive.find(action.Get());
        return found == fLive.end() ? 0 : static_cast<int32>(found->second.size());
    }
    PMString GetNthShortcutOfAction(ActionID action, int32 n) const override {
        // The count loads the live shortcuts and is 0 for an unknown action, so past this test the
        // lookup by at() finds its entry. With two keys, n may be 0 or 1, and 2 gives an empty
        // string.
        if (n < 0 || n >= CountShortcutsOfAction(action))
            return PMString();
        return PMString::FromUTF8(fLive.at(action.Get())[static_cast<size_t>(n)], PMString::kNoTranslate);
    }
    // Only the live shortcuts lose the action; the stored set keeps its keys, so choosing a
    // current set that holds them brings them back.
    void RemoveShortcutsOfAction(ActionID action) override {
        Load();
        fLive.erase(action.Get());
    }
    void GetCurrentShortcutSet(PMString* name, int32* value) const override {
        InterfacePtr<IShortcutSets> stored = QuerySets();
        const ShortcutSets empty;
        // Both choices are const lvalues, so this binds without copying, and stored stays in scope
        // for as long as the reference is used.
        const ShortcutSets& sets = stored ? stored->Get() : empty;
        if (name)
            *name = PMString::FromUTF8(sets.current, PMString::kNoTranslate);
        if (value)
            *value = sets.value;
    }
    bool16 SetCurrentShortcutSet(const PMString& name, int32 value) override {
        InterfacePtr<IShortcutSets> stored = QuerySets();
        // The null test has to come first, as the second half calls through the pointer. A name
        // without a stored set changes nothing.
        if (!stored || !stored->Get().sets.count(name.GetUTF8String()))
            return kFalse;
        ShortcutSets sets = stored->Get();
        sets.current = name.GetUTF8String();
        sets.value = value;
        stored->Set(sets);
        // Clearing the flag forces the reload. Without it Load would return at once and the live
        // shortcuts would still be those of the former set.
        fLoaded = false;
        Load();
        return kTrue;
    }

private:
    // The live shortcuts start as the current set's, read once from the workspace.
    void Load() const {
        if (fLoaded)
            return;
        fLoaded = true;
        fLive.clear();
        InterfacePtr<IShortcutSets> stored = QuerySets();
        if (!stored)
            return;
        const auto current = stored->Get().sets.find(stored->Get().current);
        if (current != stored->Get().sets.end())
            fLive = current->second;
    }

    // Both fields are mutable because the const queries load on first use.
    mutable bool fLoaded = false;
    mutable Shortcuts fLive;
};
} // namespace

void RegisterShortcutImplementations() {
    RegisterHostImplementation<ShortcutManagerImpl>(kShortcutManagerImpl);
    RegisterPersistentHostImplementation<ShortcutSetsImpl>(kShortcutSetsImpl);
}
} // namespace host
