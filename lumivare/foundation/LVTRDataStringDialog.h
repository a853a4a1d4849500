// The edit data string dialog that other plug-ins open through the module interface; `ui/dialogs/`
// implements it, so that the module server reaches it from below.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// Runs the dialog modally on `text` with `title` (empty: the dialog's own). After OK *text holds the
// edited string and the answer is 0; after Cancel *text is as it was and the answer is -1.
int16 RunEditDataStringDialog(PMString* text, const PMString& title);
