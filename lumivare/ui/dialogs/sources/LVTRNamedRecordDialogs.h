// What the dialogs that list a definition's named records (search criteria, price styles) share: the
// name asked for a new or copied record, the question before a delete, and the record shown after it.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

class TLXListBoxHelper;

// Asks for the name of a record of `kind`, proposing `current` (a copy) or, when null, the translated
// "Untitled"; true with the name (at most 31 bytes) in `name` when the user gave one.
bool AskRecordName(int16 kind, ConstStringPtr current, StringPtr name);
// Asks message `start` + the name + message `end`, No being the default; true on Yes.
bool ConfirmRecordDelete(int16 start, int16 end, ConstStringPtr name);
// After the selected row's record was deleted: the name of the row after it, or before it when it was
// the last (empty when there is none), at most 31 bytes; unchanged when no row is selected.
void NameAfterDeletedRow(TLXListBoxHelper& list, WidgetID nameCell, StringPtr name);
