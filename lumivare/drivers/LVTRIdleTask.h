// The main plug-in's one idle task: everything that must happen after the user action that asked for
// it. User-interface code and module selectors only set flags and state; this task does the work, in a
// fixed order, about every 500 ms.
#pragma once

#include "PMTypes.h"
#include "foundation/LVTRID.h"

// The task is interface 0x1B9B04 of the session.
constexpr PMIID IID_ILVTRIDLETASK{kLVTRPrefix + 0x04};
constexpr ImplementationID kLVTRIdleTaskImpl{kLVTRPrefix + 0x0E};
constexpr uint32 kIdleTaskInterval = 500;

// One run of the task; the delay before the next. A run that arrives while one is in progress returns
// at once.
uint32 RunIdleTask();
// True while a run of the task is in progress: what happens then is the task's own work.
bool IsIdleTaskRunning();
// The copy-fit probe runs once per process start-up; start-up makes it due again.
void ResetIdleTaskProbe();
// Shows the engine status once, when it is not 0 (with the pending error parameter in its "^1" when
// that is not empty, then emptied), and resets it: alerts in module mode go to the log.
void ShowPendingEngineError();
