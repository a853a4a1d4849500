// The command processor on the session: processes commands, runs command sequences, keeps each
// document database's undo history, and asks the installed interceptors about every command.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ICommand;
class ICommandInterceptor;
class ICommandSequence;
class IDataBase;

// The session tells this on the command processor's protocol (IID_ICOMMANDPROCESSOR) whenever a
// document's undo history changed: a step kept, undone, redone or forgotten. The database changes by.
constexpr ClassID kUndoHistoryChangedMessage{0xFE0212};

class ICommandProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMANDPROCESSOR;

    // Runs the command: interceptors, target, work, notification. A command that fails, or that an
    // interceptor holds back, leaves every document as it was; its error is returned and kept on it.
    virtual ErrorCode ProcessCommand(ICommand* command) = 0;
    // A new innermost sequence (counted; EndCommandSequence or AbortCommandSequence releases it).
    virtual ICommandSequence* BeginCommandSequence() = 0;
    // Keeps what the sequence changed; the outermost sequence's changes become one undo step of each
    // document they touched. Sequences begun inside it and still open are ended first.
    virtual ErrorCode EndCommandSequence(ICommandSequence* sequence) = 0;
    // Takes back everything changed since the sequence began, direct changes included, and ends it.
    virtual ErrorCode AbortCommandSequence(ICommandSequence* sequence) = 0;
    // Open sequences and commands being processed.
    virtual int32 GetSequenceDepth() const = 0;

    // Undo and redo by step, newest first; kCannotUndoError while anything runs or with no step.
    virtual bool16 CanUndo(IDataBase* database) const = 0;
    virtual bool16 CanRedo(IDataBase* database) const = 0;
    virtual ErrorCode Undo(IDataBase* database) = 0;
    virtual ErrorCode Redo(IDataBase* database) = 0;
    // Step 0 is the one Undo (or Redo) takes next.
    virtual int32 CountUndoSteps(IDataBase* database) const = 0;
    virtual PMString GetUndoStepName(IDataBase* database, int32 step) const = 0;
    virtual int32 CountRedoSteps(IDataBase* database) const = 0;
    virtual PMString GetRedoStepName(IDataBase* database, int32 step) const = 0;

    // Interceptors are asked in the order they were installed; installing one twice keeps one entry.
    // The processor holds each installed interceptor until it is removed.
    virtual void InstallInterceptor(ICommandInterceptor* interceptor) = 0;
    virtual void RemoveInterceptor(ICommandInterceptor* interceptor) = 0;
    virtual int32 CountInterceptors() const = 0;
    // Forgets the database's undo and redo steps.
    virtual void ClearHistory(IDataBase* database) = 0;
};
