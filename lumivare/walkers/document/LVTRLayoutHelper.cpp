/*
 * Opens layout windows on documents and saves them, turning command results and the global error
 * code into 0 or 1. The two methods are independent and keep no state.
 */
#include "walkers/document/LVTRLayoutHelper.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "IDocFileHandler.h"
#include "IDocFileHandlerUtils.h"
#include "IOpenLayoutCmdData.h"
#include "IWindow.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

int32 TLXLayoutHelper::OpenLayoutWindow(const UIDRef& document) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenLayoutWinCmdBoss));
    if (!command)
        return 1;
    command->SetItemList(UIDList(document));
    InterfacePtr<IOpenLayoutCmdData> data(command.get(), UseDefaultIID());
    // The command's data interface is obtained before processing because it is read again
    // afterwards for the window that was opened.
    if (!data || CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return 1;
    InterfacePtr<IWindow> opened(data->QueryOpenedWindow());
    InterfacePtr<IWindow> window(opened.get(), UseDefaultIID());
    return window ? 0 : 1;
}

int32 TLXLayoutHelper::SaveDocumentIfPossible(const UIDRef& document, int32 uiFlags, int16* canSave) {
    InterfacePtr<IDocFileHandlerUtils> utils(UtilsBoss::QueryUtils<IDocFileHandlerUtils>());
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(document) : nullptr);
    if (!handler)
        return 1;
    const bool16 can = handler->CanSave(document);
    if (canSave)
        *canSave = can ? 1 : 0;
    // `*canSave` is already set here, which lets a caller tell a refused save from one that
    // failed.
    if (!can)
        return 1;
    handler->Save(document, uiFlags);
    // The result comes from the global error code, so an error already pending on entry also gives
    // 1.
    return ErrorUtils::PMGetGlobalErrorCode() == kSuccess ? 0 : 1;
}
