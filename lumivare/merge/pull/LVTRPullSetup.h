// What the text pull and the frame pull share before and around a link's value: opening the definition
// in effect and its source, and the preparation steps every value goes through.
#pragma once

#include "portability/TLWTypes.h"

struct ExtractionRecord;
struct OpenSource;
struct RecordDefinition;

// Without a definition or a source: the definition in effect and, while a merge runs or a record range
// is open, its source opened and the definition brought in line with it (recordState and utf8 then take
// the source's answer). Then the definition's translation tables are loaded; a failure leaves the
// last-error code 262 (import) or 264 (export). noErr when the pull may go on.
OSErr OpenPullDefinition(RecordDefinition** definition, OpenSource** source, int16* recordState, int16* utf8);

// Only a keyword beginning with "_" can be a keyword link (the data function, or the name when there is
// none): the others need not find the link's page.
bool IsKeywordCandidate(const ExtractionRecord* extraction);

// The extraction record's prefix and suffix, where switched on, around the value (a memory-service
// block, replaced). `utf8` converts the two texts to UTF-8. kPullMemoryErr when memory runs out (the
// value is then as it was).
OSErr JoinPrefixAndSuffix(const ExtractionRecord* extraction, uint8 utf8, Ptr* value, int32* length,
                          OSErr status);

// The value a link shows when its rule emptied it: the extraction record's no-data text for no-data
// option 3, else the no-data substitute text when it is on; none otherwise.
OSErr CopyNoDataSubstitute(const ExtractionRecord* extraction, uint8 utf8, Ptr* value, int32* length,
                           OSErr status);

// What the merge makes of a link's settled value status: an unresolved record, an empty value under
// no-data option 0 and a lookup error are counted. A lookup error does not stop the merge: in the
// Catalog mode it is kept for the end of the processing, otherwise the link's name (`linkName`, a
// Pascal string) joins the unfilled links that the merge names at its end, and every other link is
// still filled. An empty value clears *hasValue under option 1 and sets *deletePlaceholder under
// option 2. True when the merge must stop.
bool TallyLinkValueStatus(int16 valueStatus, const ExtractionRecord* extraction, uint8* hasValue,
                          uint8* deletePlaceholder, ConstStringPtr linkName = nullptr);
