// Commands and command sequences through the session's command processor.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "PMTypes.h"

class ICommand;
class ICommandSequence;

class CmdUtils {
public:
    // A new command of class `cls` (counted), or null when the class is not defined or has no
    // interface `iid`.
    static ICommand* CreateCommand(ClassID cls, PMIID iid = IID_ICOMMAND);
    // kFailure for no command or no session.
    static ErrorCode ProcessCommand(ICommand* command);
    // Null outside a session.
    static ICommandSequence* BeginCommandSequence();
    static ErrorCode EndCommandSequence(ICommandSequence* sequence);
    static ErrorCode AbortCommandSequence(ICommandSequence* sequence);
};
