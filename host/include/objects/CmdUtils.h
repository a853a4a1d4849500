// Commands and command sequences through the session's command processor.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "PMTypes.h"

class ICommand;
class ICommandSequence;
class PMString;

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

    // A command sequence for as long as the object lives, ended as EndCommandSequence ends one (taken
    // back when the global error code is set at its end). Without a name, the undo step takes the name
    // of what runs inside it.
    class SequenceContext {
    public:
        explicit SequenceContext(const PMString* name = nullptr);
        ~SequenceContext();
        SequenceContext(const SequenceContext&) = delete;
        SequenceContext& operator=(const SequenceContext&) = delete;
        // Null when no sequence could be begun (outside a session).
        ICommandSequence* GetSequence() const { return fSequence; }

    private:
        ICommandSequence* fSequence;
    };
};
