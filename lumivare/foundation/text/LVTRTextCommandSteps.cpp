/*
 * Wraps single host commands for the text code: each step gets a command, runs it at once and
 * answers its error, or kNotDone when the command or the utility behind it is not available. No
 * step opens a command sequence, so grouping is up to the caller.
 */
#include "foundation/text/LVTRTextCommandSteps.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

namespace textsteps {
namespace {
constexpr ErrorCode kNotDone = 1;
}

IDocument* QueryDocumentOf(IDataBase* database) {
    return database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                    : nullptr;
}

// Adopts the reference a command builder returned and releases it on return, so callers must not
// release or reuse it.
ErrorCode Process(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    return command ? CmdUtils::ProcessCommand(command.get()) : kNotDone;
}

bool RangeInStory(const ITextModel* model, int32 start, int32 length) {
    const int32 total = model->TotalLength();
    // Subtracting avoids overflow in start + length. With a total of 10, start 4 takes lengths up
    // to 6; start 10 fails even for length 0.
    return start >= 0 && length >= 0 && start < total && length <= total - start;
}

ErrorCode ApplyAttributeList(ITextModel* model, int32 start, int32 length, const AttributeBossList& list,
                             ClassID strand) {
    InterfacePtr<ITextAttrUtils> utilities(UtilsBoss::QueryUtils<ITextAttrUtils>());
    return utilities ? Process(utilities->BuildApplyTextAttrCmd(model, start, length, &list, strand))
                     : kNotDone;
}

ErrorCode DeleteStory(const UIDRef& story) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    if (!command)
        return kNotDone;
    command->SetItemList(UIDList(story));
    return CmdUtils::ProcessCommand(command.get());
}
} // namespace textsteps
