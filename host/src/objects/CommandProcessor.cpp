// The command processor: frames of commands and sequences over the document databases' transactions,
// undo steps made of what the outermost frame recorded, and the interceptors.
#include "CmdUtils.h"
#include "CommandProcessing.h"

#include "CPMUnknown.h"
#include "CommandSequenceControl.h"
#include "CreateObject.h"
#include "DocumentRegistration.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "ISession.h"
#include "ISubject.h"
#include "OutOfMemory.h"
#include "PersistentDataBase.h"
#include "UndoHistoryControl.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <deque>
#include <map>
#include <new>

namespace host {
namespace {
class CommandSequenceImpl : public CPMUnknown<ICommandSequence> {
public:
    using CPMUnknown::CPMUnknown;
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }
    void SetUndoability(ICommand::Undoability undoability) override { fUndoability = undoability; }
    ICommand::Undoability GetUndoability() const override { return fUndoability; }

private:
    PMString fName;
    ICommand::Undoability fUndoability = ICommand::kRegularUndo;
};

// The commands processed in a frame, for their notifications, the step's name and the interceptors'
// say on undo and redo. A nested command whose notification does nothing keeps only its class and
// target once it is done: a merge runs hundreds of thousands of commands in one sequence, and holding
// each boss with its data until the sequence's step goes cost more than the pages it built.
struct DoneCommand {
    ICommand* command; // counted; null once only the class and target are kept
    IDataBase* target;
    ClassID cls;
};

class CommandList {
public:
    CommandList() = default;
    CommandList(const CommandList&) = delete;
    CommandList& operator=(const CommandList&) = delete;
    CommandList(CommandList&& other) noexcept : fCommands(std::move(other.fCommands)) {}
    CommandList& operator=(CommandList&& other) noexcept {
        Clear();
        fCommands = std::move(other.fCommands);
        return *this;
    }
    ~CommandList() { Clear(); }

    void Add(ICommand* command) {
        // Counted only once the list holds it: a list that cannot grow takes no reference.
        fCommands.push_back(DoneCommand{command, command->GetTarget(), ::GetClass(command)});
        command->AddRef();
    }
    void Add(const DoneCommand& done) {
        fCommands.push_back(done);
        if (done.command)
            done.command->AddRef();
    }
    void TakeAll(CommandList& other) {
        if (other.fCommands.empty())
            return;
        fCommands.insert(fCommands.end(), other.fCommands.begin(), other.fCommands.end());
        other.fCommands.clear();
    }
    // Lets `command` go, keeping its class and target, unless it is the first of the list (whose name
    // may be the step's).
    void KeepOnlyClass(const ICommand* command) {
        for (size_t i = fCommands.size(); i-- > 1;)
            if (fCommands[i].command == command) {
                fCommands[i].command = nullptr;
                command->Release();
                return;
            }
    }
    void Clear() {
        for (const DoneCommand& done : fCommands)
            if (done.command)
                done.command->Release();
        fCommands.clear();
    }
    const std::vector<DoneCommand>& Commands() const { return fCommands; }
    void Reserve(size_t count) { fCommands.reserve(count); }

private:
    std::vector<DoneCommand> fCommands;
};

// A sequence, or one command being processed: a transaction on every open document database.
struct Frame {
    ICommandSequence* sequence = nullptr; // counted; null for a command's frame
    ICommand* command = nullptr;          // the command of a command's frame
    CommandList commands;                 // processed in it, its own command last
    bool undoable = true;
    std::vector<PersistentDataBase*> databases;
};

struct Step {
    PMString name;
    ChangeList changes;
    bool16 modifiedBefore = kFalse;
    CommandList commands; // those that changed this database, for their notifications
    size_t bytes = 0;     // what its changes keep
};

struct History {
    std::deque<Step> undo; // newest last
    std::deque<Step> redo; // newest last
    size_t bytes = 0;      // of every step of both lists
};

// What a history may keep before its oldest steps go.
constexpr uint64 kDefaultUndoHistoryLimit = uint64(256) << 20;

struct State {
    std::vector<Frame> frames;
    std::map<const PersistentDataBase*, History> histories;
    std::vector<ICommandInterceptor*> interceptors; // counted
    uint64 undoHistoryLimit = kDefaultUndoHistoryLimit;
    // The database lists of ended frames, kept for the frames to come: a merge opens and ends
    // thousands of nested sequences.
    std::vector<std::vector<PersistentDataBase*>> spareDatabaseLists;
};

State& Processor() {
    static State state;
    return state;
}

// Each interceptor in turn; true as soon as one holds the command back.
template <class Ask> bool HeldBack(ICommand* command, Ask ask) {
    // An interceptor may remove itself while it is asked.
    const std::vector<ICommandInterceptor*> interceptors = Processor().interceptors;
    for (ICommandInterceptor* interceptor : interceptors) {
        int32 answer = ICommandInterceptor::kCommandNotIntercepted;
        CallPlugIn("a command interceptor", [&] { answer = ask(interceptor, command); });
        if (answer == ICommandInterceptor::kCommandHeldBack)
            return true;
    }
    return false;
}

// The command whose notification was the default one that does nothing, told by Command::DoNotify.
const ICommand* gNotifiedNothing = nullptr;

// Tells the command's observers; true when its notification is the default one that does nothing.
bool NotifyOne(ICommand* command) {
    gNotifiedNothing = nullptr;
    CallPlugIn("a command's DoNotify", [&] { command->Notify(); });
    return gNotifiedNothing == command;
}

// A command kept only by class notified nothing, and so notifies nothing now.
void NotifyAll(const std::vector<DoneCommand>& commands, bool newestFirst) {
    if (newestFirst) {
        for (auto done = commands.rbegin(); done != commands.rend(); ++done)
            if (done->command)
                NotifyOne(done->command);
    } else {
        for (const DoneCommand& done : commands)
            if (done.command)
                NotifyOne(done.command);
    }
}

// What an interceptor is shown of a command kept only by class: a new command of that class whose item
// list names the database it changed. Null when none can be made.
ICommand* MakeStandIn(const DoneCommand& done) {
    auto* command = static_cast<ICommand*>(CreateObject(done.cls, IID_ICOMMAND));
    if (command)
        command->SetItemList(UIDList(done.target));
    return command;
}

// A sequence's frame (`sequence` counted, the caller's reference) or a command's.
void BeginFrame(ICommandSequence* sequence, ICommand* command, bool undoable) {
    State& state = Processor();
    // A new operation starts with no error left over from the last one.
    if (state.frames.empty())
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    state.frames.emplace_back();
    Frame& frame = state.frames.back();
    frame.sequence = sequence;
    frame.command = command;
    frame.undoable = undoable;
    if (!state.spareDatabaseLists.empty()) {
        frame.databases = std::move(state.spareDatabaseLists.back());
        state.spareDatabaseLists.pop_back();
    }
    // A frame that cannot be begun whole is not begun at all: the transactions begun are ended and the
    // frame goes, so that no database is left one level deeper than its frames.
    size_t begun = 0;
    try {
        GetDocumentDataBases(&frame.databases);
        for (; begun < frame.databases.size(); ++begun)
            frame.databases[begun]->BeginTransaction();
    } catch (const std::bad_alloc&) {
        for (size_t i = begun; i-- > 0;)
            frame.databases[i]->AbortTransaction();
        state.frames.pop_back();
        throw;
    }
}

void KeepSpare(std::vector<PersistentDataBase*> databases) {
    try {
        Processor().spareDatabaseLists.push_back(std::move(databases));
    } catch (const std::bad_alloc&) {
        // A spare list is only a saving; without memory for it the list goes.
    }
}

PMString StepName(const Frame& frame) {
    if (frame.sequence && !frame.sequence->GetName().empty())
        return frame.sequence->GetName();
    if (frame.command)
        return frame.command->GetName();
    const std::vector<DoneCommand>& commands = frame.commands.Commands();
    return commands.empty() || !commands.front().command ? PMString() : commands.front().command->GetName();
}

void Forget(History& history, std::deque<Step>& steps, bool oldest) {
    Step& step = oldest ? steps.front() : steps.back();
    history.bytes -= std::min(history.bytes, step.bytes);
    if (oldest)
        steps.pop_front();
    else
        steps.pop_back();
}

void ForgetAll(History& history, std::deque<Step>& steps) {
    while (!steps.empty())
        Forget(history, steps, false);
}

// The oldest steps go first, undo before redo, until the history is within its bound; the newest undo
// step stays whatever its size, so the last change can always be undone.
void KeepWithinBound(History& history) {
    const uint64 limit = Processor().undoHistoryLimit;
    while (history.bytes > limit && history.undo.size() + history.redo.size() > 1) {
        // The redo step furthest from the present is the first one the user undid.
        if (history.undo.size() > 1)
            Forget(history, history.undo, true);
        else
            Forget(history, history.redo, true);
    }
}

// Panels that show what Undo would take (a button's state, a step's name) follow the history through
// the session's notification; the database goes with it.
void NotifyUndoHistoryChanged(IDataBase* database) {
    InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
    if (subject)
        subject->Change(kUndoHistoryChangedMessage, IID_ICOMMANDPROCESSOR, database);
}

// A step for each database that the outermost frame changed, or that one of its commands worked on (an
// undoable command is a step even when it found nothing to change).
// True when the database's history changed.
bool KeepStep(PersistentDataBase* database, ChangeList changes, bool16 modifiedBefore, Frame& frame) {
    // A merge's step keeps hundreds of thousands of commands: when the frame worked on this database
    // alone, its list becomes the step's, else the step's is made to measure rather than grown.
    const std::vector<DoneCommand>& done = frame.commands.Commands();
    const size_t toldCount =
        static_cast<size_t>(std::count_if(done.begin(), done.end(), [database](const DoneCommand& command) {
            return command.target == database;
        }));
    if (changes.empty() && toldCount == 0)
        return false;
    const PMString name = StepName(frame);
    CommandList told;
    if (toldCount == done.size() && frame.databases.size() == 1) {
        told = std::move(frame.commands);
    } else {
        told.Reserve(toldCount);
        for (const DoneCommand& command : done)
            if (command.target == database)
                told.Add(command);
    }
    History& history = Processor().histories[database];
    if (!frame.undoable) {
        // Steps taken before it cannot be undone past changes that cannot be taken back.
        if (changes.empty() || (history.undo.empty() && history.redo.empty()))
            return false;
        ForgetAll(history, history.undo);
        ForgetAll(history, history.redo);
        return true;
    }
    ForgetAll(history, history.redo);
    Step step;
    step.name = name;
    step.changes = std::move(changes);
    step.modifiedBefore = modifiedBefore;
    step.commands = std::move(told);
    step.bytes = MeasureChanges(step.changes);
    history.bytes += step.bytes;
    history.undo.push_back(std::move(step));
    KeepWithinBound(history);
    return true;
}

// Ends the innermost frame keeping its changes: the outermost frame's become undo steps, an inner
// frame's join the frame around it.
// Memory that runs out before the frame is taken off leaves it as it was, for the caller to take back;
// after, the frame ends all the same and its sequence is let go.
void EndFrame() {
    State& state = Processor();
    std::vector<PersistentDataBase*> changed;
    changed.reserve(state.frames.back().databases.size());
    Frame frame = std::move(state.frames.back());
    state.frames.pop_back();
    struct SequenceRelease {
        Frame& frame;
        ~SequenceRelease() {
            if (frame.sequence)
                frame.sequence->Release();
            frame.sequence = nullptr;
        }
    } release{frame};
    if (frame.sequence && frame.sequence->GetUndoability() == ICommand::kNotUndoable)
        frame.undoable = false;
    const bool outermost = state.frames.empty();
    for (PersistentDataBase* database : frame.databases) {
        if (!outermost) {
            database->EndTransaction();
            continue;
        }
        ChangeList changes;
        bool16 modifiedBefore = kFalse;
        if (!database->EndTransactionKeeping(&changes, &modifiedBefore))
            continue;
        try {
            if (KeepStep(database, std::move(changes), modifiedBefore, frame))
                changed.push_back(database);
        } catch (const std::bad_alloc&) {
            // The changes stay done, but a step for them could not be kept: older steps would be undone
            // over them, so the history goes instead, as after a change that cannot be undone.
            const auto found = state.histories.find(database);
            if (found != state.histories.end()) {
                ForgetAll(found->second, found->second.undo);
                ForgetAll(found->second, found->second.redo);
            }
        }
    }
    if (!outermost) {
        Frame& outer = state.frames.back();
        try {
            outer.commands.TakeAll(frame.commands);
        } catch (const std::bad_alloc&) {
            // The frame's commands go unheard: the sequences around it end in an abort instead, which
            // takes their changes back with the rest.
            ErrorUtils::PMSetGlobalErrorCode(kOutOfMemoryError);
        }
        outer.undoable = outer.undoable && frame.undoable;
    }
    KeepSpare(std::move(frame.databases));
    if (frame.sequence)
        frame.sequence->Release();
    frame.sequence = nullptr;
    // Told once the frame is gone, so that what is told sees the history as it now stands.
    for (PersistentDataBase* database : changed)
        NotifyUndoHistoryChanged(database);
}

// Ends the innermost frame taking back everything changed in it; its commands then tell their
// observers about the state that is back.
void AbortFrame() {
    State& state = Processor();
    Frame frame = std::move(state.frames.back());
    state.frames.pop_back();
    for (PersistentDataBase* database : frame.databases)
        database->AbortTransaction();
    KeepSpare(std::move(frame.databases));
    NotifyAll(frame.commands.Commands(), true);
    if (frame.sequence)
        frame.sequence->Release();
}

int32 FindSequenceFrame(const ICommandSequence* sequence) {
    const std::vector<Frame>& frames = Processor().frames;
    for (size_t i = frames.size(); i-- > 0;)
        if (frames[i].sequence == sequence)
            return static_cast<int32>(i);
    return -1;
}

bool Idle() {
    return Processor().frames.empty();
}

History* FindHistory(const IDataBase* database) {
    auto found = Processor().histories.find(static_cast<const PersistentDataBase*>(database));
    return found == Processor().histories.end() ? nullptr : &found->second;
}

int32 gSequencesToRefuse = 0;
void (*gCommandsEndedHook)() = nullptr;

void CommandsEnded() {
    if (Idle() && gCommandsEndedHook)
        gCommandsEndedHook();
}

class CommandProcessorImpl : public CPMUnknown<ICommandProcessor> {
public:
    using CPMUnknown::CPMUnknown;

    // A command that meets a failed heap allocation anywhere in its processing ends as one that failed:
    // what it changed is taken back and the sequences around it end in an abort.
    ErrorCode ProcessCommand(ICommand* command) override {
        const size_t depth = Processor().frames.size();
        try {
            return Process(command);
        } catch (const std::bad_alloc&) {
            while (Processor().frames.size() > depth)
                AbortFrame();
            if (command)
                command->SetError(kOutOfMemoryError);
            ErrorUtils::PMSetGlobalErrorCode(kOutOfMemoryError);
            CommandsEnded();
            return kOutOfMemoryError;
        }
    }

    ErrorCode Process(ICommand* command) {
        if (!command)
            return kFailure;
        // The command lives through its processing, whatever its observers and interceptors do.
        command->AddRef();
        InterfacePtr<ICommand> held(command);
        command->SetError(kSuccess);
        if (HeldBack(command,
                     [](ICommandInterceptor* i, ICommand* c) { return i->InterceptProcessCommand(c); })) {
            // As for one held back when executed: the sequences around it end alike.
            command->SetError(kCommandHeldBackError);
            ErrorUtils::PMSetGlobalErrorCode(kCommandHeldBackError);
            return kCommandHeldBackError;
        }
        CallPlugIn("a command's SetUpTarget", [&] { command->SetUpTarget(); });
        BeginFrame(nullptr, command, command->GetUndoability() != ICommand::kNotUndoable);
        if (HeldBack(command,
                     [](ICommandInterceptor* i, ICommand* c) { return i->InterceptExecuteCommand(c); }))
            command->SetError(kCommandHeldBackError);
        else
            CallPlugIn("a command's Do", [&] {
                try {
                    command->Execute();
                } catch (const std::bad_alloc&) {
                    // Not a fault of the command's: it stops for want of memory like any other work.
                    command->SetError(kOutOfMemoryError);
                } catch (...) {
                    command->SetError(kFailure);
                    throw;
                }
            });
        const ErrorCode error = command->GetError();
        if (error != kSuccess) {
            AbortFrame();
            // The sequences around the command end in an abort unless their owner clears the code.
            ErrorUtils::PMSetGlobalErrorCode(error);
            CommandsEnded();
            return error;
        }
        Processor().frames.back().commands.Add(command);
        EndFrame();
        // The target is taken when the command is kept, and notifying changes it no more.
        if (NotifyOne(command) && !Processor().frames.empty())
            Processor().frames.back().commands.KeepOnlyClass(command);
        CommandsEnded();
        return kSuccess;
    }

    ICommandSequence* BeginCommandSequence() override {
        if (gSequencesToRefuse > 0) {
            --gSequencesToRefuse;
            return nullptr;
        }
        ICommandSequence* sequence = CreateObject2<ICommandSequence>(kCommandSequenceBoss);
        if (!sequence)
            return nullptr;
        // The frame holds the caller's reference: ending or aborting the sequence releases it.
        BeginFrame(sequence, nullptr, true);
        return sequence;
    }

    ErrorCode EndCommandSequence(ICommandSequence* sequence) override {
        const int32 index = FindSequenceFrame(sequence);
        if (index < 0) {
            Report("a command sequence was ended that is not running");
            return kFailure;
        }
        if (static_cast<size_t>(index) + 1 != Processor().frames.size())
            Report("a command sequence was ended before the sequences begun inside it; they are ended too");
        // A failure posted inside the sequence and never cleared takes back everything since its start.
        ErrorCode posted = ErrorUtils::PMGetGlobalErrorCode();
        while (Processor().frames.size() > static_cast<size_t>(index)) {
            if (posted != kSuccess) {
                AbortFrame();
                continue;
            }
            try {
                EndFrame();
            } catch (const std::bad_alloc&) {
                // What could not be ended is taken back, and so is what the sequence still holds.
                ErrorUtils::PMSetGlobalErrorCode(kOutOfMemoryError);
            }
            posted = ErrorUtils::PMGetGlobalErrorCode();
        }
        CommandsEnded();
        return posted;
    }

    ErrorCode AbortCommandSequence(ICommandSequence* sequence) override {
        const int32 index = FindSequenceFrame(sequence);
        if (index < 0) {
            Report("a command sequence was aborted that is not running");
            return kFailure;
        }
        while (Processor().frames.size() > static_cast<size_t>(index))
            AbortFrame();
        CommandsEnded();
        return kSuccess;
    }

    int32 GetSequenceDepth() const override { return static_cast<int32>(Processor().frames.size()); }

    bool16 CanUndo(IDataBase* database) const override {
        const History* history = FindHistory(database);
        return Idle() && history && !history->undo.empty() ? kTrue : kFalse;
    }

    bool16 CanRedo(IDataBase* database) const override {
        const History* history = FindHistory(database);
        return Idle() && history && !history->redo.empty() ? kTrue : kFalse;
    }

    ErrorCode Undo(IDataBase* database) override {
        if (!CanUndo(database))
            return kCannotUndoError;
        const ErrorCode error = MoveStep(static_cast<PersistentDataBase*>(database),
                                         FindHistory(database)->undo, FindHistory(database)->redo, true);
        CommandsEnded();
        return error;
    }

    ErrorCode Redo(IDataBase* database) override {
        if (!CanRedo(database))
            return kCannotUndoError;
        const ErrorCode error = MoveStep(static_cast<PersistentDataBase*>(database),
                                         FindHistory(database)->redo, FindHistory(database)->undo, false);
        CommandsEnded();
        return error;
    }

    int32 CountUndoSteps(IDataBase* database) const override {
        const History* history = FindHistory(database);
        return history ? static_cast<int32>(history->undo.size()) : 0;
    }

    PMString GetUndoStepName(IDataBase* database, int32 step) const override {
        const History* history = FindHistory(database);
        return history ? NameOf(history->undo, step) : PMString();
    }

    int32 CountRedoSteps(IDataBase* database) const override {
        const History* history = FindHistory(database);
        return history ? static_cast<int32>(history->redo.size()) : 0;
    }

    PMString GetRedoStepName(IDataBase* database, int32 step) const override {
        const History* history = FindHistory(database);
        return history ? NameOf(history->redo, step) : PMString();
    }

    void InstallInterceptor(ICommandInterceptor* interceptor) override {
        std::vector<ICommandInterceptor*>& interceptors = Processor().interceptors;
        if (!interceptor ||
            std::find(interceptors.begin(), interceptors.end(), interceptor) != interceptors.end())
            return;
        interceptor->AddRef();
        interceptors.push_back(interceptor);
    }

    void RemoveInterceptor(ICommandInterceptor* interceptor) override {
        std::vector<ICommandInterceptor*>& interceptors = Processor().interceptors;
        const auto found = std::find(interceptors.begin(), interceptors.end(), interceptor);
        if (found == interceptors.end())
            return;
        interceptors.erase(found);
        interceptor->Release();
    }

    int32 CountInterceptors() const override { return static_cast<int32>(Processor().interceptors.size()); }

    void ClearHistory(IDataBase* database) override {
        if (Processor().histories.erase(static_cast<const PersistentDataBase*>(database)) > 0)
            NotifyUndoHistoryChanged(database);
    }

private:
    static PMString NameOf(const std::deque<Step>& steps, int32 step) {
        if (step < 0 || step >= static_cast<int32>(steps.size()))
            return PMString();
        return steps[steps.size() - 1 - static_cast<size_t>(step)].name;
    }

    // Takes the newest step of `from`, puts the states before it (undo) or after it (redo) back and
    // moves it onto `to`; the step's commands then tell their observers.
    static ErrorCode MoveStep(PersistentDataBase* database, std::deque<Step>& from, std::deque<Step>& to,
                              bool undo) {
        const auto ask = [undo](ICommandInterceptor* i, ICommand* c) {
            return undo ? i->InterceptUndoCommand(c) : i->InterceptRedoCommand(c);
        };
        if (!Processor().interceptors.empty())
            for (const DoneCommand& done : from.back().commands.Commands()) {
                InterfacePtr<ICommand> standIn(done.command ? nullptr : MakeStandIn(done));
                ICommand* command = done.command ? done.command : standIn.get();
                if (command && HeldBack(command, ask))
                    return kCommandHeldBackError;
            }
        History& history = *FindHistory(database);
        Step step = std::move(from.back());
        from.pop_back();
        history.bytes -= std::min(history.bytes, step.bytes);
        if (undo) {
            database->UndoChanges(step.changes);
            database->SetModified(step.modifiedBefore);
        } else {
            database->RedoChanges(step.changes);
            database->SetModified(kTrue);
        }
        // An undo took the states after the step, for its redo.
        step.bytes = MeasureChanges(step.changes);
        history.bytes += step.bytes;
        CommandList told;
        for (const DoneCommand& done : step.commands.Commands())
            if (done.command)
                told.Add(done);
        to.push_back(std::move(step));
        NotifyAll(told.Commands(), undo);
        KeepWithinBound(history);
        NotifyUndoHistoryChanged(database);
        return kSuccess;
    }
};

ICommandProcessor* QueryProcessor() {
    ISession* session = GetExecutionContextSession();
    return static_cast<ICommandProcessor*>(session ? session->QueryInterface(IID_ICOMMANDPROCESSOR)
                                                   : nullptr);
}
} // namespace

void DataBaseOpened(PersistentDataBase* database) {
    for (Frame& frame : Processor().frames) {
        database->BeginTransaction();
        frame.databases.push_back(database);
    }
}

void DataBaseClosing(PersistentDataBase* database) {
    State& state = Processor();
    for (auto frame = state.frames.rbegin(); frame != state.frames.rend(); ++frame) {
        const auto found = std::find(frame->databases.begin(), frame->databases.end(), database);
        if (found == frame->databases.end())
            continue;
        database->EndTransaction();
        frame->databases.erase(found);
    }
    state.histories.erase(database);
}

bool IsCommandAtWork(const PersistentDataBase* database) {
    for (const Frame& frame : Processor().frames)
        if (frame.command && frame.command->GetTarget() == database)
            return true;
    return false;
}

void NotifiedNothing(const ICommand* command) {
    gNotifiedNothing = command;
}

void SetCommandsEndedHook(void (*hook)()) {
    gCommandsEndedHook = hook;
}

void EndCommandProcessing() {
    State& state = Processor();
    if (!state.frames.empty()) {
        Report("command sequences were still running at shutdown; their changes are taken back");
        while (!state.frames.empty())
            AbortFrame();
    }
    state.histories.clear();
    std::vector<ICommandInterceptor*> interceptors = std::move(state.interceptors);
    state.interceptors.clear();
    for (ICommandInterceptor* interceptor : interceptors)
        interceptor->Release();
}

void CommandSequenceControl::RefuseNextSequences(int32 count) {
    gSequencesToRefuse = count > 0 ? count : 0;
}

void UndoHistoryControl::SetLimit(uint64 bytes) {
    Processor().undoHistoryLimit = bytes;
    for (auto& entry : Processor().histories)
        KeepWithinBound(entry.second);
}

uint64 UndoHistoryControl::GetLimit() {
    return Processor().undoHistoryLimit;
}

uint64 UndoHistoryControl::BytesKept(const IDataBase* database) {
    const History* history = FindHistory(database);
    return history ? history->bytes : 0;
}

void RegisterCommandProcessorImplementations() {
    RegisterHostImplementation<CommandProcessorImpl>(kCommandProcessorImpl);
    RegisterHostImplementation<CommandSequenceImpl>(kCommandSequenceImpl);
}
} // namespace host

ICommand* CmdUtils::CreateCommand(ClassID cls, PMIID iid) {
    return static_cast<ICommand*>(CreateObject(cls, iid));
}

ErrorCode CmdUtils::ProcessCommand(ICommand* command) {
    InterfacePtr<ICommandProcessor> processor(host::QueryProcessor());
    return processor && command ? processor->ProcessCommand(command) : kFailure;
}

ICommandSequence* CmdUtils::BeginCommandSequence() {
    InterfacePtr<ICommandProcessor> processor(host::QueryProcessor());
    return processor ? processor->BeginCommandSequence() : nullptr;
}

ErrorCode CmdUtils::EndCommandSequence(ICommandSequence* sequence) {
    InterfacePtr<ICommandProcessor> processor(host::QueryProcessor());
    return processor && sequence ? processor->EndCommandSequence(sequence) : kFailure;
}

ErrorCode CmdUtils::AbortCommandSequence(ICommandSequence* sequence) {
    InterfacePtr<ICommandProcessor> processor(host::QueryProcessor());
    return processor && sequence ? processor->AbortCommandSequence(sequence) : kFailure;
}
