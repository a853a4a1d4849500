// The application's status line: a short note to the user about work that ended, which needs no
// answer (a merge's summary). Headless, each note is one event line, `status "TEXT"`.
#pragma once

#include "PMString.h"

namespace host {
// Shows `text` (translated when a key) in the status line, in place of the note before it.
void ShowStatus(const PMString& text);
} // namespace host
