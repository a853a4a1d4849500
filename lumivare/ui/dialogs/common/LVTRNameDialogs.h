// Asking the user for the name of a new record: the loop that keeps asking, through the get-name dialog
// (LVTRGetNameDialog.h) or the variable-link name dialog (LVTRGetVlNameDialog.h), while the name is
// taken and the user does not want to reuse it.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// The records GetUserRecordName names.
enum UserRecordKind : int16 {
    kUserRecordDefinition = 1,
    kUserRecordVariableLink = 2,
    kUserRecordSearchCriteria = 3,
    kUserRecordPriceStyle = 4,
};

// Longest name field the name dialogs open with: the name holds at most 31 characters.
constexpr int16 kUserRecordNameLimit = 32;

// Asks for the name of a new record of `kind` (a Str31 buffer, the name shown first) until the user
// gives a name not yet in the kind's list of the current definitions, or confirms reusing one, or
// cancels (*cancelled = 1, name, field and other item untouched). Variable links also take the data field
// and the other item (a keyword link) they show (Str255 buffers; null for the other kinds). A non-zero
// incoming status is returned at once.
OSErr GetUserRecordName(int16 kind, StringPtr name, uint8* cancelled, OSErr status, StringPtr field,
                        StringPtr otherItem);
