// A text frame with a line of text, as the targets that compose, fit or export text set their page up.
#pragma once

#include "CmdUtils.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"

#include <memory>

// Adds the frame on spread `spread` of the document, with `text` in its story; gives the frame.
inline UID AddFuzzTextFrame(IDocument* document, int32 spread, const PMRect& bounds, const char* text) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UID frame = host::AddTextFrame(UIDRef(database, spreads->GetNthSpreadUID(spread)), bounds);
    InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
        database->Instantiate(host::GetTextFrameStory(database, frame), IID_ITEXTMODEL)));
    InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
    InterfacePtr<ICommand> insert(
        commands->InsertCmd(0, std::make_shared<WideString>(WideString::FromUTF8(text))));
    CmdUtils::ProcessCommand(insert.get());
    return frame;
}
