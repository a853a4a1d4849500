// The host's paired option preferences that the "document option pair" action toggles: those of the
// front document, else of the session.
#pragma once

#include "portability/TLWTypes.h"

// Preference 0x837 of the front document, else of the session: 1 on, 0 off or not there.
int16 GetDocumentOptionPreference();
// Sets preference 0x837 to the opposite of what it was and its companion 0x535 to what 0x837 was:
// through the host's undoable commands on a front document, directly on the session without one.
void ToggleDocumentOptionPair();
