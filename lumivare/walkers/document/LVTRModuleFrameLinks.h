// Frame links made, removed and read on behalf of another plug-in through the module interface.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

struct ExtractionRecord;
struct dbLinkRec;

// The link CreateFrameLinksForItems applies: a zeroed record made by another plug-in (origin 6, variant
// 0) with the lock flag of *locked (0 when null), the key *key written in decimal or "1", and the names
// given (null: none). It lends no aux keys.
void BuildModuleFrameLink(dbLinkRec* link, ConstStringPtr extractionRecord, ConstStringPtr styleRecord,
                          ConstStringPtr ruleName, const uint8* locked, const int32* key);

// Applies a new frame link of the extraction record (Pascal; with the style record and rule when given,
// locked when *locked is set, the key *key or "1") to the items through the frame suite of the active
// context's selection. The suite's result; 0 when nothing was done (no items, no record name, no suite).
int16 CreateFrameLinksForItems(const UIDList* items, ConstStringPtr extractionRecord,
                               ConstStringPtr styleRecord, ConstStringPtr ruleName, const uint8* locked,
                               const int32* key);
// Removes the items' frame links through the frame suite: its result; 0 without a list or suite.
int16 RemoveFrameLinksFromItems(const UIDList* items);
// 0 with *out the extraction record of the frame's link in the current record definition (and the link's
// key in keyOut, a 256-byte buffer, when given); 1 when the frame has no link or either is not found.
int16 GetFrameLinkExtractionRecord(const UIDRef& frame, ExtractionRecord** out, StringPtr keyOut);
