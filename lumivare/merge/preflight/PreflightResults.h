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
