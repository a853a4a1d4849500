// Running the installed idle tasks, as the host's event loop would, on the host clock.
#pragma once

#include "PMTypes.h"

#include <string>

class IIdleTask;

namespace host {
// Everything a user could observe (a command, a document change, an alert, a dialog, a file write)
// notes itself here, so that "run until quiet" knows when idle work has settled.
void NoteActivity();
uint64 ActivityCount();

struct IdleRunResult {
    bool quiet = false;        // false: the step budget ran out
    int32 taskRuns = 0;        // task calls made
    std::string unsettledTask; // when not quiet: the task that kept changing things
};

struct IdleScheduler {
    // Calls the tasks that are due now, each once, in order of due time.
    static int32 RunDueTasks();
    // Moves the clock to each next due time and runs what is due, until a whole round in which every
    // installed task ran once changed nothing, or `stepBudget` task calls were made.
    static IdleRunResult RunUntilQuiet(int32 stepBudget = 1000);
    // Runs the tasks as they fall due over the next `milliseconds`, moving the clock on by that much.
    static int32 RunFor(int64 milliseconds);
    static int32 CountInstalledTasks();
};

// Drops a task from the schedule without going through the session (a task being destroyed).
void ForgetIdleTask(const IIdleTask* task);
} // namespace host
