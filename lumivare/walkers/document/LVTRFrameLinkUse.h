// Whether a page item may take the content of a link.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

struct ExtractionRecord;

// 0 for a graphic frame without text. An item that is no text frame takes only a text link (a record
// of type 0). A text frame takes, with barcodeCheck, whatever the 2-D barcode module claims it for;
// otherwise any link but an article or a group picture (types 2 and 3), and any without a record.
int16 IsFrameUsableForLink(const UIDRef& item, const ExtractionRecord* record, int16 barcodeCheck);
