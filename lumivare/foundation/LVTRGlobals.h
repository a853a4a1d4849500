// The main plug-in's process-wide globals. The engine is C-style: these live for the whole session,
// set by InitGlobals at start-up and released by FreeGlobals at shutdown.
#pragma once

#include "TLWTypes.h"

// The last status of the chained engine calls (the engine status): 0, a numbered error, or a
// negative system-style code. The idle task shows a non-zero value once and resets it.
extern int16 LastStatus;

// The operating mode: 0 "VDP", 1 "Catalog".
extern int16 gOperatingMode;

// While another module or the batch processor drives the plug-in, error alerts go to the alert log
// instead of being shown, unless the driving module asked for them to be shown too.
extern uint8 gModuleMode;
extern uint8 gModuleModeOverride;
extern uint8 gShowAlertsInModuleMode;
// The alert (error) log path: a UTF-8 C string in a memory-service block, or null.
extern char* gErrorLogPath;

// The parameter text of the error the idle task shows next: a Pascal string in a 256-byte
// memory-service block, or null when the block could not be allocated.
extern StringPtr gPendingErrorText;

// Set at start-up when the folder tree lies beside the host application.
extern int16 gSharedConfigFolder;

// Resets the globals; run once from start-up.
void InitGlobals();
// Frees what InitGlobals allocated and what was set since (the log path), and clears the status.
void FreeGlobals();
