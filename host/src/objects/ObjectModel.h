// Host-internal side of the object model: reporting problems met while bosses are built.
#pragma once

#include "IImplementationRegistry.h"
#include "UIDRef.h"

#include <functional>
#include <string>
#include <vector>

class IDataBase;

namespace host {
// Where the host reports what went wrong (a module not loaded, a boss refused, an object not created).
void Report(const std::string& message);
void SetReportSink(std::function<void(const std::string&)> sink);
// Drops every installed idle task: the modules that own them are about to go.
void ForgetAllIdleTasks();

// One implementation a boss has created, with the routine that streams it (null when not persistent).
struct CreatedImplementation {
    PMIID iid;
    ImplementationID id;
    IPMUnknown* object;
    IImplementationRegistry::ReadWriteProc readWrite;
};
// The implementation the boss of `face` created as `object` (when `object` is given), else the one of
// implementation ID `id`; false when it has created none such. Cheaper than looking through
// GetCreatedImplementations for one.
bool FindCreatedImplementation(const IPMUnknown* face, const IPMUnknown* object, ImplementationID id,
                               CreatedImplementation* found);
// Destroys the implementation the boss of `face` created for interface `iid`, so that the next query
// makes it again from the boss's current binding; false when it has created none. Whoever still holds
// that implementation is left with a dangling pointer: only for bindings taken back while unused.
bool DestroyCreatedImplementation(const IPMUnknown* face, PMIID iid);
// What the boss of `face` has created so far, in order of creation.
std::vector<CreatedImplementation> GetCreatedImplementations(const IPMUnknown* face);
// The same without a module's persistent implementations that a query made on an object of a database
// and that were neither changed (PreDirty) nor streamed in since: what a document file keeps. Asking a
// frame whether it carries a module's data leaves the document as it was.
std::vector<CreatedImplementation> GetKeptImplementations(const IPMUnknown* face);
// The implementation (any of its boss's implementation objects) is to be kept from now on.
void KeepImplementation(const IPMUnknown* implementation);
// The persistent implementation `id` of the boss of `face`, made now through the interface its class
// binds it to when need be; false when the class binds no persistent implementation `id`.
bool FindPersistentImplementation(const IPMUnknown* face, ImplementationID id, CreatedImplementation* found);
// The database the boss of `face` belongs to (not owned); null for none.
void SetBossDataBase(const IPMUnknown* face, IDataBase* database);
IDataBase* GetBossDataBase(const IPMUnknown* face);
// The UID the boss of `face` has in its database; kInvalidUID for none.
void SetBossUID(const IPMUnknown* face, UID uid);
UID GetBossUID(const IPMUnknown* face);
// A nested boss (NestedBoss.h) lives in the state of one implementation of another boss, its holder:
// a change of the nested boss is a change of that implementation. `boss` is uncounted (the holder
// outlives what it holds); null for a boss that is not nested.
struct BossHolder {
    IPMUnknown* boss = nullptr;
    ImplementationID implementation;
};
void SetBossHolder(const IPMUnknown* face, const BossHolder& holder);
BossHolder GetBossHolder(const IPMUnknown* face);
// Asks the processor to bring `boss` (a boss, as a database's table holds it) into the cache, and with
// `implementations` the implementations it made, which reads the boss.
void PrefetchBoss(const IPMUnknown* boss, bool implementations);
// The implementation of `iid` that `boss` made already, uncounted; null when it made none. Makes nothing.
const IPMUnknown* FindMadeImplementation(const IPMUnknown* boss, PMIID iid);
} // namespace host
