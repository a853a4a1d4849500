// The edit data string dialog that other plug-ins open through the module interface (which reaches it
// through foundation/interfaces/LVTRDialogs.h).
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// Runs the dialog modally on `text` with `title` (empty: the dialog's own): 0 when it ran, -1 when it
// could not. After OK *text holds the edited string; after Cancel it is as it was and *cancelled (may
// be null) is set.
int16 EditDataStringInDialog(PMString* text, const PMString& title, bool16* cancelled);
