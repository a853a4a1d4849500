/*
 * Changes tags by filling a host command with a record and an item list, then processing it.
 */
#include "engine/FrameTagCommands.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "InterfacePtr.h"

#include "engine/BrimsetID.h"
#include "engine/IBrimsetFrameTagData.h"

ErrorCode ProcessSetFrameTagCommand(const UIDList& items, const void* storedRecord) {
    if (items.IsEmpty() || !items.GetDataBase())
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kBrimsetSetFrameTagDataCmdBoss));
    InterfacePtr<IBrimsetFrameTagData> record(command.get(), UseDefaultIID());
    if (!command || !record)
        return kFailure;
    // The record goes in as given, already in stored order; null passes through and clears the
    // tags.
    record->SetRecord(storedRecord);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command.get());
}
