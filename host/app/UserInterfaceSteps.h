// The host-script steps of the user interface: expecting dialogs with their answers, choosers, and
// opening dialogs and panels.
#pragma once

#include "HostScript.h"

namespace host {
using AddStepFunction = std::function<void(const char* name, const char* usage, HostScript::Step step)>;
void AddUserInterfaceSteps(const AddStepFunction& add);
} // namespace host
