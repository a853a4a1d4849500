// Text as the host's listings show it (the dump, the recorded drawing): a JSON string, quoted, with
// quotes and control characters escaped.
#pragma once

#include "PMString.h"

#include <string>

namespace host {
std::string QuotedText(const PMString& text);
} // namespace host
