// An on/off setting of a boss, off when made, saved with it; setting the value it already holds is no
// change. The document workspace's text-import flag and a story's change tracking are this class under
// two implementation IDs; a master item's option is the same field behind another face.
#pragma once

#include "CPMUnknown.h"
#include "Command.h"
#include "IBoolData.h"
#include "IDocWorkspaceFlag.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistentFields.h"

class UIDMap;

namespace host {
template <class Face> class PersistentFlagBase : public CPMUnknown<Face> {
public:
    using CPMUnknown<Face>::CPMUnknown;

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](bool16& on) { stream->XferBool(on); }, fOn);
    }
    bool CopyFrom(const PersistentFlagBase& from, UIDMap*) {
        fOn = from.fOn ? kTrue : kFalse;
        return true;
    }

protected:
    bool16 On() const { return fOn; }
    void SetOnValue(bool16 on) { ChangeField(*this, fOn, on ? kTrue : kFalse); }

private:
    bool16 fOn = kFalse;
};

// A face with GetFlag and SetFlag over the flag.
template <class Face> class PersistentFlagOf final : public PersistentFlagBase<Face> {
public:
    using PersistentFlagBase<Face>::PersistentFlagBase;
    bool16 GetFlag() const override { return this->On(); }
    void SetFlag(bool16 on) override { this->SetOnValue(on); }
};
using PersistentFlagImpl = PersistentFlagOf<IDocWorkspaceFlag>;

// Sets the flag `Face` of the workspace its IUIDData names to its IBoolData, as one undoable step.
template <class Face> class SetWorkspaceFlagCmd : public Command {
public:
    using Command::Command;

    void SetUpTarget() override {
        InterfacePtr<IUIDData> target(this, UseDefaultIID());
        SetTarget(target ? target->GetItemDataBase() : nullptr);
    }

protected:
    void Do() override {
        InterfacePtr<IUIDData> target(this, UseDefaultIID());
        InterfacePtr<IBoolData> value(this, UseDefaultIID());
        InterfacePtr<Face> flag(target ? static_cast<Face*>(target->Instantiate(Face::kDefaultIID))
                                       : nullptr);
        if (!flag || !value) {
            SetError(kFailure);
            return;
        }
        flag->SetFlag(value->GetBool());
    }
    PMString CreateName() override { return PMString("Set Workspace Flag", PMString::kNoTranslate); }
};
} // namespace host
