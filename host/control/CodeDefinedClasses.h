// Classes that code defines, as a module's resource file defines a boss: a test stands in for a module's
// boss (an adornment class, say) until the session ends.
#pragma once

#include "SessionImplementations.h"

#include <string>

namespace host {
// Registers the implementation and defines class `cls` with it as its one interface. False, with the
// reason in `problem` and nothing changed, when no session runs, the class is defined already, the
// implementation ID is taken, or a routine is missing.
bool DefineClassFromCode(ClassID cls, const SessionImplementation& implementation, std::string* problem);
} // namespace host
