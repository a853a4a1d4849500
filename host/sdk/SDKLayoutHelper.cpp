/*
 * Gives plug-ins document and frame operations without keeping any state between calls. The
 * document calls each fetch the host's handler through QueryHandler, while frames are made by a
 * processed command. When the handler, an interface or a command fails, the caller gets a default
 * UIDRef or an error code.
 */
#include "SDKLayoutHelper.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "INewFrameCmdData.h"
#include "ITextColumnFrame.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

namespace {
// The result is null when the utilities or their handler cannot be had, so every caller tests it
// before use.
InterfacePtr<IDocFileHandler> QueryHandler() {
    InterfacePtr<IDocumentUtils> utils(UtilsBoss::QueryUtils<IDocumentUtils>());
    return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler() : nullptr);
}
} // namespace

UIDRef SDKLayoutHelper::CreateDocument(int32 pages, int32 pagesPerSpread, bool16 window) const {
    UIDRef document;
    if (InterfacePtr<IDocFileHandler> handler = QueryHandler())
        handler->NewDocument(pages, pagesPerSpread, window, &document);
    return document;
}

UIDRef SDKLayoutHelper::OpenDocument(const IDFile& file, bool16 window) const {
    UIDRef document;
    if (InterfacePtr<IDocFileHandler> handler = QueryHandler())
        handler->Open(file, window, &document);
    return document;
}

ErrorCode SDKLayoutHelper::SaveDocumentAs(const UIDRef& document, const IDFile& file, int32 uiFlags) const {
    InterfacePtr<IDocFileHandler> handler = QueryHandler();
    return handler ? handler->SaveAs(document, file, uiFlags) : kFailure;
}

ErrorCode SDKLayoutHelper::CloseDocument(const UIDRef& document) const {
    InterfacePtr<IDocFileHandler> handler = QueryHandler();
    return handler ? handler->Close(document) : kFailure;
}

UIDRef SDKLayoutHelper::CreateRectangleFrame(const UIDRef& parent, const PMRect& bounds, UID layer) const {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewFrameCmdBoss));
    InterfacePtr<INewFrameCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return UIDRef();
    // The command takes its parent, bounds and layer from this data, so they must be set before it
    // is processed.
    data->Set(parent, bounds, layer);
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return UIDRef();
    // The new frame is the first entry of the command's item list, read only once processing has
    // succeeded.
    return command->GetItemList().GetRef(0);
}

UIDRef SDKLayoutHelper::GetGraphicFrameRef(const UIDRef& textColumn) const {
    IDataBase* database = textColumn.GetDataBase();
    const UID uid = textColumn.GetUID();
    // The tests run from left to right, so the database is not asked about a UID until both are
    // known to be usable. The cast relies on the interface requested by the IID beside it.
    InterfacePtr<ITextColumnFrame> column(
        database && uid.IsValid() && database->IsValidUID(uid)
            ? static_cast<ITextColumnFrame*>(database->Instantiate(uid, IID_ITEXTCOLUMNFRAME))
            : nullptr);
    const UID frame = column ? column->GetGraphicFrameUID() : kInvalidUID;
    // The frame's UID has meaning only within a database, so it is paired with the column's own.
    return frame.IsValid() ? UIDRef(database, frame) : UIDRef();
}
