// The rules plug-in's start-up, shutdown and idle task, and the process-wide state they own.
#pragma once

#include "PMTypes.h"
#include "portability/TLWTypes.h"

// The idle task runs again after this many milliseconds, always.
constexpr uint32 kRulesIdleTaskInterval = 500;

// A 256-byte buffer for the palette's error texts with parameters, from start-up to shutdown.
extern Ptr gErrorParameterText;
// 1 when the host's interface speaks English; the palette lays its buttons out by it.
extern int16 gEnglishInterface;
// Set by start-up: the first idle run asks the main plug-in for the current rule set.
extern int16 gResendRulesRequest;

// Start-up does nothing at all without the rules idle task on the session.
void StartupGavelin();
void ShutdownGavelin();
// One run of the idle task; the delay before the next.
uint32 RunRulesIdleTask();
