// The main plug-in's process-wide values that no subsystem owns. The engine is C-style: these live for
// the whole session, set by InitGlobals at start-up and released by FreeGlobals at shutdown. A value a
// subsystem owns is declared in that subsystem's header, so a change to it recompiles only its users;
// each is defined beside its declaration, and InitGlobals and FreeGlobals (drivers/LVTRGlobalsSetup.h) set
// and release them.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// The last status of the chained engine calls (the engine status): 0, a numbered error, or a
// negative system-style code. The idle task shows a non-zero value once and resets it.
extern int16 LastStatus;

// Set by dialog and palette code to have the next idle run redraw the document views.
extern int16 gViewRedrawRequest;
// Whether the host's interface language is English; 1 until start-up reads the language.
extern int16 gEnglishInterface;
// The month names of the date keywords, January first, translated at start-up.
extern PMString gMonthNames[12];
// Work handles made empty at start-up: the first serves the palette, the placeholder dialog and the
// module selectors.
constexpr int32 kWorkHandleCount = 3;
extern Handle gWorkHandles[kWorkHandleCount];
// The plug-in ID the list-box helpers build their widget IDs from.
extern int32 gListBoxPluginID;

// The name of the current record definition: a process-wide Pascal string that the engine reads
// and writes in place.
StringPtr GetCurrentDefinitionName();
