// What a row drag in the rule dialogs' lists decides: whether a drag may start, and which move a drop
// asks of the dialog. With the keep-last attribute on (the builder's conditions list) the last row, the
// default condition, neither moves nor has anything dropped below it; each refusal shows its alert.
#pragma once

#include "portability/TLWTypes.h"

// The flavour that marks a row drag, and the move the dialog's observer is sent.
constexpr uint32 kRulesRowDragFlavor = 0x5354;
struct RulesRowMove {
    int32 from;
    int32 to;
};

// True when the selected row (-1: none) may be dragged; the drag item is the row.
bool StartRowDrag(bool keepLast, int32 selected, int32 rowCount);
// True with `*move` set when the drop of row `from` before row `dropBefore` (the row count: below the
// last; -1: nowhere) moves it.
bool DropRow(bool keepLast, int32 from, int32 dropBefore, int32 rowCount, RulesRowMove* move);
// The cursor of a drag's feedback kind: 373 for 1, 371 for 2, 0 (none) otherwise.
int32 RowDragCursor(int32 feedbackKind);
