/*
 * Runs one host command over the whole item list; the two entry points differ only in the command
 * boss they hand to the shared helper.
 */
#include "foundation/commands/LVTRAdornmentCommands.h"

#include "CmdUtils.h"
#include "HostIDs.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "InterfacePtr.h"

namespace {
ErrorCode ProcessAdornmentCommand(ClassID command, const UIDList& items, ClassID adornment) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
    InterfacePtr<IClassIDData> data(cmd.get(), UseDefaultIID());
    if (!cmd || !data)
        return kFailure;
    // The adornment class goes into the command's data interface and the targets into its item
    // list, both before processing.
    data->Set(adornment);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}
} // namespace

ErrorCode AddPageItemAdornment(const UIDList& items, ClassID adornment) {
    return ProcessAdornmentCommand(kAddPageItemAdornmentCmdBoss, items, adornment);
}

ErrorCode RemovePageItemAdornment(const UIDList& items, ClassID adornment) {
    return ProcessAdornmentCommand(kRemovePageItemAdornmentCmdBoss, items, adornment);
}
