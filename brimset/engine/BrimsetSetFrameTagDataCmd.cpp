// Sets or clears the tags of the command's items: each item's tag host takes the record on the command's
// own boss (a holder without a tag clears), and the tag icon follows. The host's undo restores the
// holders it marked dirty and the adornment lists, so the command keeps no copy of its own.
#include "CmdUtils.h"
#include "Command.h"
#include "HostIDs.h"
#include "IClassIDData.h"
#include "IDataBase.h"
#include "IPageItemAdornmentList.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FrameTag.h"
#include "engine/IBrimsetFrameTagData.h"

namespace {
class BrimsetSetFrameTagDataCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IBrimsetFrameTagData> record(this, UseDefaultIID());
        if (!record) {
            SetError(kFailure);
            return;
        }
        const bool setting = record->IsValid();
        const UIDList& items = GetItemList();
        IDataBase* database = items.GetDataBase();
        UIDList adorn(database);
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef host = GetTagHost(UIDRef(database, items[i]));
            if (!host.IsValid())
                continue;
            InterfacePtr<IBrimsetFrameTagData> holder(static_cast<IBrimsetFrameTagData*>(
                database->Instantiate(host.GetUID(), IID_IBRIMSETFRAMETAGDATA)));
            if (!holder)
                continue;
            holder->CopyFrom(record.get());
            InterfacePtr<IPageItemAdornmentList> adornments(holder.get(), UseDefaultIID());
            const bool present = adornments && adornments->HasAdornment(kBrimsetFrameTagAdornmentBoss);
            // Two items of one story name one host: it goes into the adornment command once.
            if (adornments && present != setting && adorn.Location(host.GetUID()) < 0)
                adorn.Append(host.GetUID());
        }
        if (adorn.IsEmpty())
            return;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(setting ? kAddPageItemAdornmentCmdBoss
                                                                       : kRemovePageItemAdornmentCmdBoss));
        InterfacePtr<IClassIDData> adornment(command.get(), UseDefaultIID());
        if (!command || !adornment) {
            SetError(kFailure);
            return;
        }
        adornment->Set(kBrimsetFrameTagAdornmentBoss);
        command->SetItemList(adorn);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        if (error != kSuccess)
            SetError(error);
    }

    void DoNotify() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<ISubject> subject(
            database ? static_cast<ISubject*>(database->Instantiate(database->GetRootUID(), IID_ISUBJECT))
                     : nullptr);
        if (subject)
            subject->Change(kBrimsetSetFrameTagDataCmdBoss, IID_IBRIMSETFRAMETAGDATA, this);
    }

    PMString CreateName() override {
        InterfacePtr<IBrimsetFrameTagData> record(this, UseDefaultIID());
        return PMString(record && record->IsValid() ? "F4BCmdSetTag" : "F4BCmdClrTag",
                        PMString::kTranslatable);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetSetFrameTagDataCmd, kBrimsetSetFrameTagDataCmdImpl.Get());
