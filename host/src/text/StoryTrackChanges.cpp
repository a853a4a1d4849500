// A story's change-tracking setting: the boolean flag (IDocWorkspaceFlag's face) of the story boss, off
// in a new story, saved with the document once set, and switched by the flag command 0x23D (573) with
// the story as its target, so that the switch is undone with its command or sequence.
#include "IDocWorkspaceFlag.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IPMStream.h"
#include "PersistentFields.h"
#include "TextIDs.h"

namespace host {
namespace {
class StoryTrackChangesImpl : public CPMUnknown<IDocWorkspaceFlag> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 GetFlag() const override { return fOn; }
    void SetFlag(bool16 on) override { ChangeField(*this, fOn, on ? kTrue : kFalse); }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        bool16 on = fOn;
        stream->XferBool(on);
        if (stream->IsReading() && stream->IsGood())
            fOn = on;
    }

private:
    bool16 fOn = kFalse;
};
} // namespace

void RegisterStoryTrackChangesImplementations() {
    RegisterPersistentHostImplementation<StoryTrackChangesImpl>(kStoryTrackChangesImpl);
}
} // namespace host
