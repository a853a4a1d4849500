// A save chooser's answer that also picks one of the chooser's file types, as a user picks the format
// beside the name.
#pragma once

#include "PMTypes.h"

#include <string>

namespace host {
// As ExpectFileSave (UIScript.h), the answer also picking file type `filter` (from 0) of the chooser;
// a type the chooser does not offer fails and cancels it.
void ExpectFileSaveOfType(const std::string& path, int32 filter, const std::string& titleContains = "",
                          const std::string& origin = "");
} // namespace host
