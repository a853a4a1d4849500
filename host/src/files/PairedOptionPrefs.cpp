// The paired option preferences of the document and session workspaces and the two commands that set
// a document's.
#include "IPairedOptionPrefs.h"

#include "Command.h"
#include "HostRegistration.h"
#include "IBoolData.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistentFlag.h"
#include "StylesInternal.h"

namespace host {
namespace {
template <class Face> class PairedOptionPrefImpl final : public PersistentFlagBase<Face> {
public:
    using PersistentFlagBase<Face>::PersistentFlagBase;
    bool16 IsOn() const override { return this->On(); }
    void SetOn(bool16 on) override { this->SetOnValue(on); }
};

// Sets the preference `Face` of the workspace its IUIDData names to its IBoolData.
template <class Face> class SetPairedOptionPrefCmd : public Command {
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
        InterfacePtr<Face> pref(target ? static_cast<Face*>(target->Instantiate(Face::kDefaultIID))
                                       : nullptr);
        if (!pref || !value) {
            SetError(kFailure);
            return;
        }
        pref->SetOn(value->GetBool());
    }
    PMString CreateName() override { return PMString("Set Preference", PMString::kNoTranslate); }
};
} // namespace

void RegisterPairedOptionPrefImplementations() {
    RegisterPersistentHostImplementation<PairedOptionPrefImpl<IPairedOptionPref>>(kPairedOptionPrefImpl);
    RegisterPersistentHostImplementation<PairedOptionPrefImpl<IPairedOptionCompanionPref>>(
        kPairedOptionCompanionPrefImpl);
    RegisterHostImplementation<SetPairedOptionPrefCmd<IPairedOptionPref>>(kSetPairedOptionPrefCmdImpl);
    RegisterHostImplementation<SetPairedOptionPrefCmd<IPairedOptionCompanionPref>>(
        kSetPairedOptionCompanionPrefCmdImpl);
}
} // namespace host
