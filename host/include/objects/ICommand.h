// A command: one change of documents, processed by the command processor so that interceptors see it,
// its changes become an undo step (or part of the step of the sequence it runs in), and observers hear
// of it. Commands are bosses made by class (CmdUtils::CreateCommand); the data they work on comes
// through further interfaces of the command boss.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class ICommand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMAND;

    enum Undoability : int32 {
        // The changes are kept but cannot be taken back: the undo history of each database the command
        // changed starts afresh after it.
        kNotUndoable = 0,
        kRegularUndo = 1,
    };

    // The objects the command works on, all of one database.
    virtual void SetItemList(const UIDList& items) = 0;
    virtual const UIDList& GetItemList() const = 0;
    // The database the command changes, set up when it is processed; null before.
    virtual IDataBase* GetTarget() const = 0;
    virtual ErrorCode GetError() const = 0;
    virtual void SetError(ErrorCode error) = 0;
    // The name of the undo step: the one set, else the command's own.
    virtual PMString GetName() = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual Undoability GetUndoability() const = 0;
    virtual void SetUndoability(Undoability undoability) = 0;

    // The command processor's calls, in this order: the target, the work, and once the changes are
    // kept the notification, which is sent again after each undo and redo of the command's step.
    virtual void SetUpTarget() = 0;
    virtual void Execute() = 0;
    virtual void Notify() = 0;
};
