// What both search path dialogs share: asking for a folder whose path fits a 1024-byte slot.
#pragma once

#include "portability/TLWTypes.h"

#include <string>

// Shows the folder chooser titled with the translated key. True with the UTF-8 path when a folder was
// chosen whose path fits `size` bytes with its terminator; a longer one is refused with an alert.
bool ChooseSearchFolder(const char* titleKey, std::string& path, size_t size);
