// A story's change-tracking setting: the boolean flag (IDocWorkspaceFlag's face) of the story boss, off
// in a new story, saved with the document once set, and switched by the flag command 0x23D (573) with
// the story as its target, so that the switch is undone with its command or sequence.
#include "IDocWorkspaceFlag.h"

#include "CPMUnknown.h"
#include "CopyHooks.h"
#include "HostRegistration.h"
#include "IPMStream.h"
#include "PersistentFlag.h"
#include "TextIDs.h"

namespace host {

void RegisterStoryTrackChangesImplementations() {
    RegisterCopyableHostImplementation<PersistentFlagImpl>(kStoryTrackChangesImpl);
}
} // namespace host
