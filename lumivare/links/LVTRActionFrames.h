// Action frames (page items carrying an 'zidP' criteria-and-actions record) and the variable tables of
// stories, as the text pull hands them on to the merge.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;
class ITextModel;

// Counts the action frames of the container (a page item and what it holds) into *count; with
// `append` set they also join the merge's pending list. 0 on success.
int32 CollectActionFrames(const UIDRef& container, int16 append, int32* count);
// Moves the pending action frames into the merge's action-frame list.
int16 AppendPendingActionFrames();
// Evaluates the action frames the pull collected and records their page hits; after every walk of the
// text pull. 0 on success.
int16 ApplyActionFrames(IDocument* document);
// Evaluates and applies the story's variable tables for the current record; 0 on success.
int16 ApplyVarTables(ITextModel* model);
