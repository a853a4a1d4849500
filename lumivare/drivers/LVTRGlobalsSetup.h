// Start-up and shutdown of the process-wide values (foundation/LVTRGlobals.h and the subsystems' own).
#pragma once

// Resets the globals; run once from start-up.
void InitGlobals();
// Frees what InitGlobals allocated and what was set since (the log path), and clears the status.
void FreeGlobals();
