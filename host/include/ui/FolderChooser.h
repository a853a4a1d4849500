// The host's folder chooser. Headless, the UI script answers it: a "folder chooser" expectation whose
// answer is the folder's path, or "" to cancel.
#pragma once

#include "IDFile.h"
#include "PMString.h"

#include <string>

namespace host {
// Asks for a folder under `title` (translated when it is a key). True with `*chosen` set when a folder
// was chosen; false on cancel, `*chosen` untouched.
bool16 ChooseFolder(const PMString& title, IDFile* chosen);
} // namespace host
