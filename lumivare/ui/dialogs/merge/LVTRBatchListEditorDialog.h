// The batch list editor (dialog 271): the user puts the documents of a batch run together on a working
// copy of the list, which OK stores. The batch processor opens it through
// foundation/interfaces/LVTRDialogs.h.
#pragma once

#include "merge/batch/LVTRBatchProcessor.h"

#include <vector>

constexpr int32 kBatchListEditorRsrcID = 271;

// Runs the editor modally on `source`: OK replaces its items by the working copy's.
void RunBatchListEditor(std::vector<BatchItem>* source);

// The working list of the open editor, null while none is open.
std::vector<BatchItem>* GetEditorList();
