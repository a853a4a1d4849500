// What the first lines of a delimited data file say against the definition that reads it: mistakes
// that merge without any error and give wrong pages (every record's last field keeping a CR, all the
// fields of a line landing in the first link, the first record taken for the header).
#pragma once

#include "data/definitions/RecordDefinition.h"
#include "portability/TLWTypes.h"

// Findings, as flags.
constexpr int32 kDataStartCrLfUnderLf = 1;     // the definition says LF, and every line ends in CR LF
constexpr int32 kDataStartHeaderUnmatched = 2; // the header line holds none of the field names

// How many bytes of the file's start the check reads.
constexpr int32 kDataStartCheckSize = 64 * 1024;

// The findings for the first `count` bytes of a data file read by `definition`; `headerLine` when its
// first line holds the field names. A start without a whole line finds nothing.
int32 CheckDataFileStart(const RecordDefinition* definition, const uint8* bytes, int32 count,
                         bool headerLine);

// Reads the start of the definition's data file (a delimited file only) and shows one warning alert
// for each finding, naming the file. Returns the findings; 0 when the file cannot be read.
int32 WarnAboutDataFileStart(const RecordDefinition* definition, bool headerLine);
