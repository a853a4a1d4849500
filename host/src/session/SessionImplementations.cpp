/*
 * Adds interfaces to the running session boss from code and takes them back. Adding registers the
 * implementation and then binds it as an add-in under a fixed binder name; removing checks that
 * name and undoes both steps.
 */
#include "SessionImplementations.h"

#include "BossTable.h"
#include "HostIDs.h"
#include "ISession.h"
#include "ImplementationStore.h"
#include "ObjectModel.h"

namespace host {
namespace {
// The binder named for bindings made from code, so that only those can be taken back this way.
const char kBoundFromCode[] = "code of the host kit's caller";
} // namespace

bool AddSessionImplementation(const SessionImplementation& implementation, std::string* problem) {
    if (!GetExecutionContextSession()) {
        *problem = "no session runs";
        return false;
    }
    if (!implementation.iid.IsValid() || !implementation.id.IsValid()) {
        *problem = "interface and implementation IDs must be valid";
        return false;
    }
    // An interface the session already has is never replaced, whether it came from resources, a
    // module or earlier code.
    if (BossTable::Get().FindImplementation(kSessionBoss, implementation.iid).IsValid()) {
        *problem = "the session already has interface " + FormatID(implementation.iid);
        return false;
    }
    if (!ImplementationStore::Get().Register(
            IImplementationRegistry::Registration{kHostKitPluginID, implementation.id, implementation.create,
                                                  implementation.destroy, implementation.size, nullptr,
                                                  nullptr, nullptr, false},
            problem))
        return false;
    if (!BossTable::Get().AddIn(kSessionBoss, InterfaceBinding{implementation.iid, implementation.id},
                                kBoundFromCode, problem)) {
        // Undoes the registration above, so a refused binding leaves no trace in the store.
        ImplementationStore::Get().Forget(implementation.id);
        return false;
    }
    return true;
}

bool RemoveSessionImplementation(PMIID iid, std::string* problem) {
    // Fetched before the binding is removed, because Forget below needs the ID the binding leads
    // to.
    const ImplementationID id = BossTable::Get().FindImplementation(kSessionBoss, iid);
    if (!id.IsValid() || BossTable::Get().FindBinder(kSessionBoss, iid) != kBoundFromCode) {
        *problem = "interface " + FormatID(iid) + " was not put on the session from code";
        return false;
    }
    // The order matters: unbinding comes first, then the object already created goes, and the
    // registration carrying its destroy routine is forgotten last.
    BossTable::Get().RemoveAddIn(kSessionBoss, iid, kBoundFromCode);
    DestroyCreatedImplementation(GetExecutionContextSession(), iid);
    ImplementationStore::Get().Forget(id);
    return true;
}
} // namespace host
