// The record list dialog: the records the longest or shortest line test chose, as record numbers of
// the merge range, with a button that copies them to the clipboard.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// The text the dialog shows: each chosen record's number minus the range's record offset plus one,
// separated by ", ".
PMString BuildLineTestRecordListText();

// Runs the modal dialog; false when it could not be shown.
bool16 RunRecordListDialog();
