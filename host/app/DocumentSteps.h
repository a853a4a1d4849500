// The host-script steps of documents: making a document with its spreads, pages and master spreads,
// adding to its layout, listing what it holds, bringing it to the front and closing it.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddDocumentSteps(const AddStepFunction& add);
} // namespace host
