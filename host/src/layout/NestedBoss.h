// A boss held inside a host implementation's state, as a page item holds its attribute bosses (and a
// text run, later, its attributes): a class and implementations like any boss, but no database and no
// UID. A change of it is a change of the implementation holding it, which PreDirty records, so undo and
// aborted sequences take it back with its holder's state.
//
// A nested boss streams as
//   int32   its class ID
//   int32   N, the number of implementations that follow
//   N times int32 implementation ID, int32 byte count, the implementation's stream
// in ascending implementation ID. Only the implementations it has created are streamed. The stream of
// an implementation that no loaded module stands behind on its class (all of them, when its class is
// not defined in this run) is kept as it was read and written back unchanged.
#pragma once

#include "IPMStream.h"
#include "ObjectModel.h"

#include <map>
#include <vector>

namespace host {
// True when the stream of implementation `id` on a boss of class `cls` cannot be read in this run (no
// loaded module registers the implementation, or the class does not bind it), so it is carried.
bool IsCarriedImplementation(ClassID cls, uint32 id);

// Nested bosses may hold nested bosses of their own, never deeper than this: a damaged stream or file
// cannot make a reader recurse without end.
constexpr int32 kMaxNestedBossDepth = 16;
// Counts the nested bosses being read (or converted) inside one another while it lives.
class NestedBossDepth {
public:
    NestedBossDepth() { ++Current(); }
    ~NestedBossDepth() { --Current(); }
    NestedBossDepth(const NestedBossDepth&) = delete;
    NestedBossDepth& operator=(const NestedBossDepth&) = delete;
    bool TooDeep() const { return Current() > kMaxNestedBossDepth; }

private:
    static int32& Current();
};

// A nested boss's layout without a boss: its class and its implementations' streams, by ID.
using NestedBossStreams = std::map<uint32, std::vector<uint8>>;
void WriteNestedBossStreams(IPMStream* stream, ClassID cls, const NestedBossStreams& streams);
// False, with the stream ended, when it is cut short or an implementation comes twice or out of order.
bool ReadNestedBossStreams(IPMStream* stream, ClassID* cls, NestedBossStreams* streams);

class NestedBoss {
public:
    NestedBoss() = default;
    // A new boss of class `cls` held by `holder`; not made (IsMade false) when the class is not defined.
    NestedBoss(ClassID cls, const BossHolder& holder);
    ~NestedBoss();
    NestedBoss(NestedBoss&& other) noexcept;
    NestedBoss& operator=(NestedBoss&& other) noexcept;
    NestedBoss(const NestedBoss&) = delete;
    NestedBoss& operator=(const NestedBoss&) = delete;

    ClassID GetClass() const { return fClass; }
    bool IsMade() const { return fBoss != nullptr; }
    // Interface `iid` of the boss (counted), or null.
    IPMUnknown* Query(PMIID iid) const;

    // Reading makes a new boss of the class read, held by `holder`, and puts it in place only when the
    // stream read well. The implementations' streams pass the stream's UID map on.
    void Xfer(IPMStream* stream, const BossHolder& holder);

private:
    void Reset();

    ClassID fClass;
    IPMUnknown* fBoss = nullptr; // counted
    NestedBossStreams fCarried;
};

// An int32 count and the nested bosses; reading replaces the list only when the stream read well.
void XferNestedBosses(IPMStream* stream, std::vector<NestedBoss>& bosses, const BossHolder& holder);
} // namespace host
