// Keyword and data-function links: a fetched value transformed by what its variable link asks for.
#pragma once

#include "UIDRef.h"
#include "data/RecordDefinition.h"
#include "portability/TLWTypes.h"

// Transforms *value (a block of *length bytes, replaced in place) for the extraction record's keyword
// or data function; 0 or a status.
OSErr EvaluateKeywordLink(const ExtractionRecord* extractionRecord, Ptr* value, int32* length,
                          const UIDRef& pageItem, const UIDRef& secondItem, int32 position,
                          int16* fetchStatus);

// Whether the Pascal keyword begins with the translated text of the string key (bytes compared, case
// counts). An empty text matches nothing.
bool KeywordMatches(ConstStringPtr keyword, const char* key);
