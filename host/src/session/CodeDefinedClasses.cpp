/*
 * Defines a boss with a single interface straight from code while a session runs, with no resource
 * file involved. The implementation goes into the store under the host kit's plug-in ID first,
 * then a boss binding it goes into the boss table. A false result leaves neither behind.
 */
#include "CodeDefinedClasses.h"

#include "BossTable.h"
#include "HostIDs.h"
#include "ISession.h"
#include "ImplementationStore.h"

namespace host {
bool DefineClassFromCode(ClassID cls, const SessionImplementation& implementation, std::string* problem) {
    if (!GetExecutionContextSession()) {
        *problem = "no session runs";
        return false;
    }
    if (!cls.IsValid() || !implementation.iid.IsValid() || !implementation.id.IsValid()) {
        *problem = "class, interface and implementation IDs must be valid";
        return false;
    }
    // Checked before anything is registered, so this refusal has nothing to undo.
    if (BossTable::Get().IsDefined(cls)) {
        *problem = "boss " + FormatID(cls) + " is defined already";
        return false;
    }
    if (!ImplementationStore::Get().Register(
            IImplementationRegistry::Registration{kHostKitPluginID, implementation.id, implementation.create,
                                                  implementation.destroy, implementation.size, nullptr,
                                                  nullptr, nullptr, false},
            problem))
        return false;
    BossDefinition definition;
    definition.cls = cls;
    definition.name = "defined by code";
    definition.interfaces.push_back(InterfaceBinding{implementation.iid, implementation.id});
    definition.module = "code of the host kit's caller";
    if (!BossTable::Get().Define(definition, problem)) {
        // The implementation is registered by now; without this it would outlive the refused boss.
        ImplementationStore::Get().Forget(implementation.id);
        return false;
    }
    return true;
}
} // namespace host
