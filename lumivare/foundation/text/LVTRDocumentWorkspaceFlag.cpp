/*
 * Creates the host's flag command, fills in its value and its target workspace, and only then runs
 * it, because the command works from the data it carries.
 */
#include "foundation/text/LVTRDocumentWorkspaceFlag.h"

#include "CmdUtils.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "StyleIDs.h"

ErrorCode SetDocumentWorkspaceFlag(IDocument* document, uint16 on) {
    if (!document)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetDocWorkspaceFlagCmdBoss));
    InterfacePtr<IBoolData> value(command.get(), UseDefaultIID());
    InterfacePtr<IUIDData> workspace(command.get(), UseDefaultIID());
    if (!command || !value || !workspace)
        return kFailure;
    // Any non-zero `on` becomes kTrue, so 2 switches the flag on just as 1 does.
    value->Set(on ? kTrue : kFalse);
    workspace->Set(document->GetDocWorkSpace());
    return CmdUtils::ProcessCommand(command.get());
}
