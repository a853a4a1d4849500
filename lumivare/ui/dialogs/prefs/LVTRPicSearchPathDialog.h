// Opening the picture search path dialog (view 274): the current definition's picture search folder.
#pragma once

#include "portability/TLWTypes.h"

struct DefinitionUpdateRecord;

// Runs the dialog; with `editorWorkCopy` (the definition editor's working copy) OK copies the search
// entry into it. True when it ran.
bool16 RunPicSearchPathDialog(DefinitionUpdateRecord* editorWorkCopy);
