// The variable-link report's list, which the report processors add their entries to; it is declared
// here, under the processors, so that a walk need not reach up to the report. The overset report's list
// is its dialog's, reached through foundation/LVTRDialogs.h.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

struct RecordDefinition;
struct dbLinkRec;

// Appends one entry for a link to the variable-link report: a copy of the link, the page item that
// holds it, its text range (-1 and -1 for a frame link) and the name of its page (a Pascal string).
// 0; the failing status of the extraction-record lookup (nothing added); 1 when memory ran out.
int16 AddVarLinkReportRecord(const RecordDefinition* definition, const dbLinkRec* link, const UIDRef& item,
                             int32 textStart, int32 textLength, ConstStringPtr pageName, int16 status);
