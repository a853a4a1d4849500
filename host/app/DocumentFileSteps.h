// The host-script steps of document files: opening, saving, reverting and dumping documents.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddDocumentFileSteps(const AddStepFunction& add);
} // namespace host
