// The host-script steps of master pages and anchors: applying a master to pages, overriding the master
// items pages show, the master-item option, and anchoring a page item in a story with its settings.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddMasterSteps(const AddStepFunction& add);
} // namespace host
