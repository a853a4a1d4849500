/*
 * Asks for record names, confirms deletes and picks the record to show next, keeping no state and
 * leaving the store and delete themselves to the caller.
 */
#include "ui/dialogs/sources/LVTRNamedRecordDialogs.h"

#include "data/definitions/RecordDefinition.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "ui/dialogs/common/LVTRNameDialogs.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>

namespace {
constexpr int16 kNameBytes = 31;
}

bool AskRecordName(int16 kind, ConstStringPtr current, StringPtr name) {
    Str31 proposed;
    if (current)
        TLWCopyPStringMax(proposed, current, sizeof proposed);
    else
        TLWGetTranslatedPString("0x1B9B00kLVTRUntitledStringKey", proposed);
    proposed[0] = static_cast<uint8>(std::min<int>(proposed[0], kNameBytes));
    uint8 cancelled = 0;
    // An error and a cancel end alike: false, with the caller's `name` untouched.
    if (GetUserRecordName(kind, proposed, &cancelled, 0, nullptr, nullptr) != 0 || cancelled)
        return false;
    TLWCopyPStringMax(name, proposed, sizeof(Str31));
    return true;
}

bool ConfirmRecordDelete(int16 start, int16 end, ConstStringPtr name) {
    Str255 question;
    Str255 part;
    GetMessageText(question, start);
    TLWAppendPString(question, name);
    GetMessageText(part, end);
    TLWAppendPString(question, part);
    return AskYesNoPString(question, 1, 0) != kFalse;
}

void NameAfterDeletedRow(TLXListBoxHelper& list, WidgetID nameCell, StringPtr name) {
    const int32 row = list.GetSelectedListIndex();
    if (row < 0)
        return;
    name[0] = 0;
    // The list must still hold the deleted row here, so the caller refills it afterwards. With
    // rows 0 to 4, deleting row 2 gives row 3 and deleting row 4 also gives row 3; a lone row 0
    // gives -1, and the name stays empty.
    const int32 next = row + 1 < list.GetListItemCount() ? row + 1 : row - 1;
    if (next >= 0)
        TLWPMStringToPlatformPString(list.GetListItemText(nameCell, next), name, kNameBytes);
}
