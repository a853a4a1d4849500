// Outgoing module calls whose target follows from the selector: the copy-fit calls, which always go
// to the copy-fit plug-in, and the notifications of an output device, which name their module in the
// merge context they carry.
#pragma once

#include "PMTypes.h"

// Selectors routed to the output module named in the merge context (first area, int32 at +160).
constexpr int16 kOutputStartNotification = 306;
constexpr int16 kOutputStepNotification = 307;
// Selectors routed to the copy-fit plug-in.
constexpr int16 kFirstCopyFitSelector = 900;
constexpr int16 kLastCopyFitSelector = 914;

// Calls the module that `selector` routes to with the two areas as given, each call on a call block
// of its own (status preset -1), so that calls routed while another routed call runs do not disturb
// it. 0 for a selector that is not routed (nothing is called); -1 when the module is absent (or the
// output notification carries no merge context); else the status the module left, its low 16 bits
// signed.
int32 RouteModuleCall(void* args, void* data, int16 selector);
