// A command interceptor: installed on the command processor, it is asked about every command before
// the command is processed, executed, undone and redone. The answer kCommandHeldBack holds the command
// back: it is not executed (or its step is not undone or redone); any other answer lets it go on.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class ICommand;

class ICommandInterceptor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMANDINTERCEPTOR;

    enum InterceptResult : int32 {
        kCommandNotIntercepted = 0,
        kCommandHeldBack = 2,
    };

    // When CmdUtils::ProcessCommand is called, before anything else.
    virtual int32 InterceptProcessCommand(ICommand* command) = 0;
    // Right before the command does its work.
    virtual int32 InterceptExecuteCommand(ICommand* command) = 0;
    // Before the step that holds the command is undone.
    virtual int32 InterceptUndoCommand(ICommand* command) = 0;
    // Put itself on, and take itself off, the session's command processor.
    virtual void InstallSelf() = 0;
    virtual void DeinstallSelf() = 0;
    // Before the step that holds the command is redone.
    virtual int32 InterceptRedoCommand(ICommand* command) = 0;
};
