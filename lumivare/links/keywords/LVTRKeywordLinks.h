// Keyword links: a variable link whose value is a fact of the job rather than a field of the record:
// today's date or time, the document's or data file's name, the page's number or name, record and
// consecutive numbers, page-set and sheet counters, job counters, or what the 2D barcode module reads
// from the item. The keyword is the extraction record's data function, or its name when that is
// empty; only a keyword that begins with "_" can be one.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWTypes.h"

// Replaces *value (a memory-service block of *length bytes) by the keyword's value for the link's
// record number, on the page (or, while `page` is invalid, on the page of `pageItem`). A link status
// of -3 (no data) becomes 0 once a value was made. 0 with nothing changed when the link is no keyword
// link or the keyword has no value here; a 2D barcode module or expansion failure is returned (the
// value then dropped); the old value is kept when the new block cannot be had (kFormatValueMemErr).
// A non-zero incoming status is returned at once.
OSErr EvaluateKeywordLink(const ExtractionRecord* extractionRecord, Ptr* value, int32* length,
                          const UIDRef& pageItem, const UIDRef& page, int32 recordNumber, int16* linkStatus,
                          OSErr status = noErr);

// Freezes the date, time-at-start and document-name keywords for one merge, so that every page shows
// the same; the document name is that of the document the reference names (empty for none).
void CaptureKeywordValues(const UIDRef& document);
// Back to live values at the end of the merge.
void ClearKeywordValues();

// The keyword popup of the variable-links dialog and the stored keywords, both ways. Each returns
// false when found and true when the text is none of the popup's (the output then left empty).
bool GetKeywordLinkPopupKey(ConstStringPtr keyword, PMString& popupKey);
bool GetKeywordLinkKeyword(const PMString& popupEntry, uint8 (&keyword)[32]);

// Whether the Pascal keyword begins with the translated text of the string key (bytes compared, case
// counts). An empty text matches nothing.
bool KeywordMatches(ConstStringPtr keyword, const char* key);
