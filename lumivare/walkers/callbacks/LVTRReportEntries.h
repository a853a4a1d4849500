// The lists the report processors add their entries to. Each list belongs to the report that shows it
// (the variable-link report of the merge, the overset report of its dialog), which defines these
// routines; they are declared here, under the processors, so that a walk need not reach up to them.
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

// Appends one overset text frame to the overset report: its first characters, whether it holds links
// and a copy-fit tag, and its page number (from 1; 0 for a frame on no page).
void AddOversetReportEntry(const UIDRef& frame, const PMString& text, int16 hasLinks, int16 copyFitTag,
                           int32 page);
// Empties the overset report list.
void ClearOversetReportList();
