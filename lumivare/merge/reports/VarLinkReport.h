// The variable-link report: one row per link of a document, as the report passes find them, with the
// link's name, rule, sequence, kind, page and whether it can be filled. The report dialog shows the
// rows and saves them as tab-separated text; the document information reads the same rows.
//
// AddVarLinkReportRecord appends a row (the report processors reach it through the merge routines of
// data/access/MergeState.h) and ClearVarLinkReportList empties the list.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class TLWReplacingFile;
struct RecordDefinition;
struct dbLinkRec;

// Row statuses.
constexpr int16 kVarLinkOk = 0;
constexpr int16 kVarLinkBadTag = -1;
constexpr int16 kVarLinkBadField = -4;
constexpr int16 kVarLinkUnassignedField = -5;

// Appends one entry for a link to the variable-link report: a copy of the link, the page item that
// holds it, its text range (-1 and -1 for a frame link) and the name of its page (a Pascal string).
// 0; the failing status of the extraction-record lookup (nothing added); 1 when memory ran out.
int16 AddVarLinkReportRecord(const RecordDefinition* definition, const dbLinkRec* link, const UIDRef& item,
                             int32 textStart, int32 textLength, ConstStringPtr pageName, int16 status);

int32 CountVarLinkReportEntries();
// The number of rows; *badCount (may be null) those with a non-zero status, *lockedCount (may be null)
// among the others those whose link or variable link is locked.
int32 CountVarLinkReportFlags(int32* badCount, int32* lockedCount);
// 0 when the index lies outside the list; else 1 with every given output filled. Text outputs are
// Pascal strings of up to 255 bytes in the platform encoding, set to empty first.
int16 GetVarLinkReportRow(int32 index, StringPtr linkName, StringPtr ruleName, StringPtr sequence,
                          StringPtr linkType, StringPtr page, StringPtr status, StringPtr information,
                          UIDRef* item, int32* textStart, int32* textLength);
// 1 when some row's link name is the name, byte for byte.
int16 VarLinkListHasName(ConstStringPtr name);
// Asks for a text file and writes the report into it: the incoming status when it is not 0 or the user
// cancels (*saved 0), else the write's status (72 when the file cannot be made) with *saved 1.
int16 SaveVarLinkReport(uint8* saved, int16 status);
// The report's text: the header line, then each row, its information line and an empty line.
PMString MakeVarLinkReportText();
// Writes the report to an open file in one write: the write's status.
int16 WriteVarLinkReport(TLWReplacingFile* file, int16 status);

// The report of the front document started from the process-document menu: the list is emptied, the
// report passes run over the document and the report dialog opens without waiting. Nothing without a
// front document.
void RunLinkReportFromMenu();
// The report passes over the document, text and frames in the order `textFramesMode` asks for: the
// rows go to the list (not emptied first) and the merge state counts one report run. A non-zero status
// coming in is returned at once; else the engine status.
OSErr CollectVarLinkReport(const UIDRef& document, int16 textFramesMode, int16* cancel, OSErr status);

// Empties the variable-link report list.
void ClearVarLinkReportList();
