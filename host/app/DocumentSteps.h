// The host-script steps of documents: making a document with its spreads, pages and master spreads,
// adding to its layout, listing what it holds, bringing it to the front and closing it.
#pragma once

#include "UserInterfaceSteps.h"

class IDocument;

namespace host {
void AddDocumentSteps(const AddStepFunction& add);
// Runs an edit as one undoable step named `name`, taken back whole when it fails.
bool InSequence(const char* name, StepContext& context, const std::function<bool()>& edit);
// The front document; fails the step when there is none.
bool NeedFrontDocument(IDocument** document, StepContext& context);
// A decimal number of points with an optional sign and fraction ("-20.5"), no exponent, from -10000000 to
// 10000000.
bool ParseScriptReal(const std::string& word, PMReal* value);
} // namespace host
