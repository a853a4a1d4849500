// Action frames (page items carrying an 'zidP' criteria-and-actions record) and the variable tables of
// stories, as the text pull hands them on to the merge, and the tests of their criteria.
#pragma once

#include "UIDRef.h"
#include "links/LVTRAttributeRecords.h"
#include "portability/TLWTypes.h"

#include <vector>

class ITextModel;
class WideString;

// One collected action frame: the page item that carries the record and a copy of it.
struct ActionFrameEntry {
    UIDRef frame;
    ActionFrameAttrRec record;
};

// Empties the pending list, then counts the action frames of the story's text frames into *count (when
// given) and, with `append` set, adds them to the pending list. A stored record that does not decode
// counts as none; it is reported once (after an alert) until ResetActionFrameAlerts. 0, or 1 when a
// text frame of the story cannot be had; a read error of the data tag manager is passed on.
int32 CollectActionFrames(ITextModel* story, int16 append, int32* count);
// Moves the pending action frames to the end of the merge's action-frame list.
int16 AppendPendingActionFrames();
// The merge's list; ApplyActionFrames empties it.
std::vector<ActionFrameEntry>& MergeActionFrames();
// Empties the pending and the merge lists.
void ClearActionFrameLists();
// Lets the next undecodable record alert again: a merge starts.
void ResetActionFrameAlerts();

// Whether an action-frame criterion hits the text: 1 blank, 2 contains the argument, 3 blank.
bool ActionFrameCriterionHits(const CritActionItem& criterion, const WideString& text);
// Whether the text holds no character but white space.
bool IsBlankText(const WideString& text);

// Applies the story's variable tables for the current record, the last one first: rows whose cells
// meet the criteria go by the first action. 0, or 1 for a table that could not be walked or changed.
int16 ApplyVarTables(ITextModel* model);
