// The preflight results stored in a document: a compact JSON text naming the data file and record
// range that were preflighted, every asset with its file and status, and every template frame that
// received a placed file with the distinct placements it received.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// The results into *text. `fromStoredRecords` 0 takes the assets from the asset list (after a run), 1
// from the preflight asset records (rewriting results read before); the objects always come from the
// preflight object records. `rangeText` null takes the current record range.
void WritePreflightResults(PMString* text, int16 fromStoredRecords, const PMString* rangeText);

// Reader results.
constexpr int16 kPreflightResultsValid = 0;
constexpr int16 kPreflightResultsVersion = 1;
constexpr int16 kPreflightResultsMissing = 2;
constexpr int16 kPreflightResultsOtherData = 3;
constexpr int16 kPreflightResultsDataModified = 4;
constexpr int16 kPreflightResultsParse = 5;
constexpr int16 kPreflightResultsUncovered = 6;

// Reads stored results into the preflight tables (emptied first): 0; 1 another version; 2 a member
// missing or of another JSON type; 3 another data file; 4 the data file changed since; 5 no JSON; 6 the
// records first to last lie outside the stored range. Codes 1, 2 and 5 end the read, leaving in the
// tables what was read before; after 3, 4 and 6 the whole text is read (the first of them is answered,
// unless a member then turns out missing). *rangeText (may be null) receives the stored range when it
// covers the records.
int16 ReadPreflightResults(const PMString& text, int32 firstRecord, int32 lastRecord, PMString* rangeText);
