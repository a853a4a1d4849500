// The data export: what a processed document shows, turned back into a delimited data file in the
// layout of its record definition (one line per record key, one column per field), written into the
// open report file.
#pragma once

#include "portability/TLWTypes.h"

// Exports the report records of the document just processed. A non-zero status is returned at once.
int16 WriteDataExport(int16 status);
