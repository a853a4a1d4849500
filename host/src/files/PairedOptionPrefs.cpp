// The paired option preferences of the document and session workspaces and the two commands that set
// a document's.
#include "IPairedOptionPrefs.h"

#include "HostRegistration.h"
#include "PersistentFlag.h"
#include "StylesInternal.h"

namespace host {
void RegisterPairedOptionPrefImplementations() {
    RegisterPersistentHostImplementation<PersistentFlagOf<IPairedOptionPref>>(kPairedOptionPrefImpl);
    RegisterPersistentHostImplementation<PersistentFlagOf<IPairedOptionCompanionPref>>(
        kPairedOptionCompanionPrefImpl);
    RegisterHostImplementation<SetWorkspaceFlagCmd<IPairedOptionPref>>(kSetPairedOptionPrefCmdImpl);
    RegisterHostImplementation<SetWorkspaceFlagCmd<IPairedOptionCompanionPref>>(
        kSetPairedOptionCompanionPrefCmdImpl);
}
} // namespace host
