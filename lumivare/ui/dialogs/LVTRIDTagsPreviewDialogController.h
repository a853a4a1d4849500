// The ID tags preview dialog (resource 303): shows the Tagged Text about to be inserted
// (gTaggedTextPreview, walkers/document/LVTRTextCommands.h) for the user to check and edit, with the
// preference that asks for the preview.
#pragma once

#include "portability/TLWTypes.h"

// Runs the dialog modally over gTaggedTextPreview, which holds the user's edits afterwards; true when
// the dialog was shown.
bool16 RunIDTagsPreviewDialog();
