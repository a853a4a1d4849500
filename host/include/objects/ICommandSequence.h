// A command sequence: the commands processed, and the direct changes made, between its beginning and
// its end form one undo step named after the sequence. Begun and ended through CmdUtils.
#pragma once

#include "HostIDs.h"
#include "ICommand.h"

class ICommandSequence : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMANDSEQUENCE;

    // Without a name the step takes the name of the sequence's first command.
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
    virtual void SetUndoability(ICommand::Undoability undoability) = 0;
    virtual ICommand::Undoability GetUndoability() const = 0;
};
