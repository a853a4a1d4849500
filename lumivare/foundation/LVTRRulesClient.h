// The main plug-in's side of its conversation with the rules plug-in (module 'AQMw').
#pragma once

#include "portability/TLWTypes.h"

// Asks the rules plug-in to refresh its views (selector 2031), after a mode switch or a change of the
// preferences. The call's status: 0, or -1018 when the rules plug-in is absent.
int16 NotifyRulesChanged();
