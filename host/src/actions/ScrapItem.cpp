// A placed graphic's own delete command: the page-item delete command with the graphic in its list.
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "HostRegistration.h"
#include "ICommand.h"
#include "IScrapItem.h"
#include "PlacedContent.h"
#include "UIDRef.h"

namespace host {
namespace {
class ScrapItemImpl : public CPMUnknown<IScrapItem> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* GetDeleteCmd() const override {
        IDataBase* database = ::GetDataBase(this);
        const UID uid = ::GetUID(this);
        if (!database || !uid.IsValid())
            return nullptr;
        ICommand* command = CmdUtils::CreateCommand(kDeleteCmdBoss);
        if (command)
            command->SetItemList(UIDList(UIDRef(database, uid)));
        return command;
    }
};
} // namespace

void RegisterScrapItemImplementations() {
    RegisterHostImplementation<ScrapItemImpl>(kScrapItemImpl);
}
} // namespace host
