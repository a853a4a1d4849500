// The host-script steps of command sequences: beginning and ending them around other steps, and posting
// the global error code that makes a sequence end in an abort.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddSequenceSteps(const AddStepFunction& add);
} // namespace host
