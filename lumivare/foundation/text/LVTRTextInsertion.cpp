/*
 * Inserts text through one host command per call and moves the caller's position past it.
 * InsertTextAt only converts its text and delegates to InsertWideTextAt.
 */
#include "foundation/text/LVTRTextInsertion.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"

#include <memory>

int32 InsertWideTextAt(ITextModel* model, int32* position, const WideString& text) {
    if (!model || !position)
        return 1;
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    InterfacePtr<ICommand> command(
        commands ? commands->InsertCmd(*position, std::make_shared<WideString>(text)) : nullptr);
    if (!command)
        return 1;
    const ErrorCode error = CmdUtils::ProcessCommand(command.get());
    // Inserting 5 units at position 10 leaves 15; after an error the position stays at 10.
    if (error == kSuccess)
        *position += text.CharCount();
    return error;
}

int32 InsertTextAt(ITextModel* model, int32* position, const PMString& text) {
    return InsertWideTextAt(model, position, WideString(text));
}
