// A record range imported from a text file, as the merge dialog and the edit record range dialog take
// it.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// Asks for a text file and reads it as a range: its line breaks removed, at most kRangeImportLimit
// characters (a larger file is refused unread), and it must parse. True with the range in *text; false
// (the text untouched) when the user cancelled or the file was refused, after its error alert.
bool16 ImportRecordRangeFile(PMString* text);
