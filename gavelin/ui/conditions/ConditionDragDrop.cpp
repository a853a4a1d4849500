/*
 * Decides on row drags by index alone and changes no list: StartRowDrag vets the row picked up,
 * and DropRow turns a drop position into the move to perform. Refusals over the fixed last row
 * show an alert, other bad indexes just fail.
 */
#include "ui/conditions/ConditionDragDrop.h"

#include "engine/RulesSupport.h"
#include "portability/TLWStringUtils.h"

namespace {
void ShowError(const char* key) {
    Str255 text;
    TLWGetTranslatedPString(key, text);
    ShowAlertByKind(text, kAlertKindOK);
}
} // namespace

bool StartRowDrag(bool keepLast, int32 selected, int32 rowCount) {
    if (selected < 0 || selected >= rowCount)
        return false;
    if (keepLast && selected == rowCount - 1) {
        ShowError("0xE6300kLVTRRulesRulesBuilderCantMoveDefaultItemErrorKey");
        return false;
    }
    return true;
}

bool DropRow(bool keepLast, int32 from, int32 dropBefore, int32 rowCount, RulesRowMove* move) {
    if (keepLast && dropBefore == rowCount) {
        ShowError("0xE6300kLVTRRulesRulesBuilderCantMovePastDefaultItemErrorKey");
        return false;
    }
    if (dropBefore == -1 || dropBefore < 0 || dropBefore > rowCount || from < 0 || from >= rowCount)
        return false;
    if (move) {
        move->from = from;
        // Taking the row out shifts later rows up by one: row 1 dropped before 4 lands at 3, while
        // row 3 dropped before 1 lands at 1.
        move->to = from < dropBefore ? dropBefore - 1 : dropBefore;
    }
    return true;
}

int32 RowDragCursor(int32 feedbackKind) {
    return feedbackKind == 1 ? 373 : feedbackKind == 2 ? 371 : 0;
}
