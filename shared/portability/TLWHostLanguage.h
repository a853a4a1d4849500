// The language the host's user interface speaks, as both plug-ins read it at start-up.
#pragma once

#include "PMString.h"

// The language of the host's locale ("English"): 0 when found, else 1 (text untouched).
int16 GetHostLanguageName(PMString& text);
