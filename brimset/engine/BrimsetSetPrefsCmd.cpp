// Sets the session workspace's copy-fit preference block to the block on the command's own boss. The
// host's undo restores the holder it marked dirty, so the command keeps no copy of its own.
#include "Command.h"
#include "IDataBase.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "registration/ImplementationRegistration.h"

#include "engine/IBrimsetPrefs.h"

namespace {
constexpr char kCommandName[] = "F4BCmdSetPrf";

class BrimsetSetPrefsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IBrimsetPrefs> target = QueryTarget();
        InterfacePtr<IBrimsetPrefs> block(this, UseDefaultIID());
        if (!target || !block) {
            SetError(kFailure);
            return;
        }
        target->CopyFrom(block.get());
    }
    void DoNotify() override {
        InterfacePtr<IBrimsetPrefs> target = QueryTarget();
        InterfacePtr<ISubject> subject(target.get(), UseDefaultIID());
        if (subject)
            subject->Change(kBrimsetSetPrefsCmdBoss, kBrimsetPrefsChangeProtocol, this);
    }
    PMString CreateName() override { return PMString(kCommandName, PMString::kTranslatable); }

private:
    InterfacePtr<IBrimsetPrefs> QueryTarget() const {
        const UIDList& items = GetItemList();
        IDataBase* database = items.GetDataBase();
        return InterfacePtr<IBrimsetPrefs>(
            database && items.Length() > 0
                ? static_cast<IBrimsetPrefs*>(database->Instantiate(items.At(0), IID_IBRIMSETPREFS))
                : nullptr);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetSetPrefsCmd, kBrimsetSetPrefsCmdImpl.Get());
