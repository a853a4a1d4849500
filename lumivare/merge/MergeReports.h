// What the merge records about the links it fills: the text-link records of the merge report, the
// overset stories of the overset log and the uses of assets of the preflight.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

struct ExtractionRecord;
struct dbLinkRec;

// Change kinds of a text-link report record.
constexpr uint8 kReportLinkUnchanged = 0;
constexpr uint8 kReportLinkChanged = 1;
constexpr uint8 kReportLinkDeleted = 2;

// True while a merge report list is open (report records are being collected).
bool IsMergeReportOpen();
// Adds one text-link record to the open report: the texts are in the definition's text encoding,
// `tags` the frame-tagger tags of the page (may be null), `useKeyfieldCase` the definition's key-case
// option. A non-zero status is returned at once.
int16 AddTextLinkReportRecord(const dbLinkRec* link, uint8 changeKind, const uint8* newText, int32 newLength,
                              const uint8* oldText, int32 oldLength, int16 valueStatus,
                              ConstStringPtr pageName, uint8 applied, uint8 locked, uint8 associated,
                              Handle tags, int32 linkStart, const UIDRef& linkFrame, uint8 useKeyfieldCase,
                              int16 status);
// Adds one frame-link record to the open report: old and new texts (picture paths for file links) are
// UTF-8 Pascal strings; `tags` the frame-tagger tags (may be null). A non-zero status is returned at once.
int16 AddFrameLinkReportRecord(const dbLinkRec* link, uint8 changeKind, ConstStringPtr oldText,
                               ConstStringPtr newText, int16 valueStatus, int32 placeResult,
                               ConstStringPtr name, ConstStringPtr pageName, uint8 applied, uint8 locked,
                               uint8 associated, Handle tags, const UIDRef& item, uint8 useKeyfieldCase,
                               int16 taggerStatus, int16 status);
// Record an overset story: by the page slot of a page-slot merge, or by its frame.
int32 LogOversetStory(int32 pageIndex, const UIDRef& frame, int32 recordNumber);
int32 LogOversetStoryItem(const UIDRef& frame, int32 recordNumber);
// Records one use of entry `assetIndex` of the asset list (a link's value, UTF-8 when `textEncoding` is
// 1, else platform text) while asset tracking is on: once per link name and value. `fromFrame` is 1 for
// the frame pull, 0 for the story pull. *tracked (may be null) tells whether tracking was on. A
// negative index records nothing; an index past the asset list answers 370. A non-zero status is
// returned at once.
int16 AddAssetUse(const ExtractionRecord* extractionRecord, int16 fromFrame, const uint8* value, int32 length,
                  int16 textEncoding, int32 assetIndex, uint8* tracked, int16 status);

// Empties the variable-link report list.
void ClearVarLinkReportList();
