// An on/off setting of a boss, off when made, saved with it; setting the value it already holds is no
// change. The document workspace's text-import flag and a story's change tracking are this class under
// two implementation IDs; a master item's option is the same field behind another face.
#pragma once

#include "CPMUnknown.h"
#include "IDocWorkspaceFlag.h"
#include "PersistentFields.h"

namespace host {
template <class Face> class PersistentFlagBase : public CPMUnknown<Face> {
public:
    using CPMUnknown<Face>::CPMUnknown;

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](bool16& on) { stream->XferBool(on); }, fOn);
    }

protected:
    bool16 On() const { return fOn; }
    void SetOnValue(bool16 on) { ChangeField(*this, fOn, on ? kTrue : kFalse); }

private:
    bool16 fOn = kFalse;
};

class PersistentFlagImpl final : public PersistentFlagBase<IDocWorkspaceFlag> {
public:
    using PersistentFlagBase::PersistentFlagBase;
    bool16 GetFlag() const override { return On(); }
    void SetFlag(bool16 on) override { SetOnValue(on); }
};
} // namespace host
