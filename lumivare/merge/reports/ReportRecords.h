// The records of a report run: one per link occurrence the pull passes fill while a report document is
// current, kept in the reading order of the report's sort type (ties in the order they were added),
// each belonging to the entry of the document it came from. The report writers read them back by index
// as a flattened ReportRow. Everything lives until ClearReportLists, called after each document.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <cstddef>

struct dbLinkRec;

struct ReportDocument;

// Key flag words of the data export.
constexpr uint16 kReportKeyPending = 1;
constexpr uint16 kReportKeyOpen = 4;
constexpr uint16 kReportKeyUsed = 8;

// Record kinds.
constexpr int16 kReportTextRecord = 0;
constexpr int16 kReportFrameRecord = 1;

// Results.
constexpr int16 kReportOutOfMemory = 69;
constexpr int16 kReportKeysHandleFailed = 127;
constexpr int16 kReportExtraHandleFailed = 253;

// The key flag words of a record. The words live in the storage of the report lists, beside the
// record's texts, until ClearReportLists.
class ReportKeyFlags {
public:
    ReportKeyFlags() = default;
    ReportKeyFlags(uint16* words, int32 count) : fWords(words), fCount(count) {}
    uint16* data() const { return fWords; }
    size_t size() const { return static_cast<size_t>(fCount); }
    uint16* begin() const { return fWords; }
    uint16* end() const { return fWords + fCount; }
    uint16& operator[](size_t index) const { return fWords[index]; }

private:
    uint16* fWords = nullptr;
    int32 fCount = 0;
};

struct ReportRecord {
    const ReportDocument* owner = nullptr;
    // One word per key: the link key, each additional key, then one for the extra data.
    ReportKeyFlags keyFlags;
    int32 ordinalA = 0;
    int32 ordinalB = 0; // where a text link starts in its story
    UIDRef pageItem;
    int16 kind = kReportTextRecord;
    int32 variant = 0;
    uint8 locked = 0;
    uint8 associate = 0;
    uint8 keyCompareExact = 0;
    uint8 key[65] = {0};
    uint8 searchCriteria[32] = {0};
    uint8 priceStyle[32] = {0};
    uint8 extractionRecord[32] = {0};
    uint8 ruleName[32] = {0};
    int16 status = 0;
    int16 pictureStatus = 0;
    uint8 callerValue[8] = {0};
    uint8 page[32] = {0};
    int16 changeMark = 0;
    // Old text, new text, notes 1 to 3, additional keys, extra data: lengths, then the bytes back to back.
    int32 oldLength = 0;
    int32 newLength = 0;
    int32 notesLength[3] = {0, 0, 0};
    int32 additionalKeysLength = 0;
    int32 extraLength = 0;
    // The texts' bytes, in the storage of the report lists like the key flag words.
    const uint8* data = nullptr;

    const uint8* OldText() const { return data; }
    const uint8* NewText() const { return data + oldLength; }
    const uint8* Notes(int32 n) const;
    const uint8* AdditionalKeys() const { return Notes(3); }
    const uint8* Extra() const { return AdditionalKeys() + additionalKeysLength; }
};

struct ReportDocument {
    uint8 name[256];
    uint8 definitionName[32];
};

// A record copied out for a writer. The texts point into the record (null when empty).
struct ReportRow {
    uint8 documentName[256];
    uint8 definitionName[32];
    uint16* keyFlags;
    int32 keyFlagCount;
    int32 ordinalA;
    int32 ordinalB;
    UIDRef pageItem;
    int16 kind;
    int32 variant;
    uint8 locked;
    uint8 associate;
    uint8 keyCompareExact;
    uint8 key[65];
    uint8 searchCriteria[32];
    uint8 priceStyle[32];
    uint8 extractionRecord[32];
    uint8 ruleName[32];
    uint8 notes[3][256];
    // Given by the caller (null for none): resized to the record's block and filled.
    Handle additionalKeys;
    Handle extraData;
    int16 status;
    int16 pictureStatus;
    uint8 callerValue[8];
    uint8 page[32];
    int16 changeMark;
    const uint8* oldText;
    int32 oldLength;
    const uint8* newText;
    int32 newLength;
};

// What a pass hands over for one record. Texts are (pointer, length) pairs, null for none.
struct ReportRecordInput {
    const struct dbLinkRec* link = nullptr;
    int16 kind = kReportTextRecord;
    uint8 changeMark = 0;
    const uint8* oldText = nullptr;
    int32 oldLength = 0;
    const uint8* newText = nullptr;
    int32 newLength = 0;
    int16 status = 0;
    int16 pictureStatus = 0;
    uint8 callerValue[8] = {0};
    ConstStringPtr page = nullptr;
    uint8 locked = 0;
    uint8 associate = 0;
    Handle extraData = nullptr;
    int32 ordinalA = 0;
    int32 ordinalB = 0;
    UIDRef pageItem;
    uint8 keyCompareExact = 0;
};

// The record of a report document with the given name made current (created when missing, with the
// effective definition name). Nothing unless a report run is in progress or the preferences always
// collect. kReportOutOfMemory when the entry cannot be made.
int16 OpenReportDocument(ConstStringPtr documentName, int16 status);
// Adds one record to the current document in the order of `sortType`. 0, kReportOutOfMemory, or the
// incoming status. Nothing (0) when no document is current.
int16 AddReportRecord(const ReportRecordInput& input, int16 sortType, int16 status);
int16 CountReportRecords(int32* count, int16 status);
// The record at `index` in reading order, null past the end.
ReportRecord* GetReportRecord(int32 index);
// The kind of the record at `index` in reading order; false past the end. A writer picking out one kind
// passes over the others without reading them.
bool GetReportRecordKind(int32 index, int16* kind);
// Copies the record at `index` into the row; *found is 1 only on success. kReportKeysHandleFailed or
// kReportExtraHandleFailed when a caller's handle cannot be resized (the rest is copied).
int16 ReadReportRow(int32 index, ReportRow* row, uint8* found, int16 status);
int16 CopyReportRecordToRow(ReportRow* row, const ReportRecord* record, int16 status);
// Document entry `index`: 0 the one made last, then the others from the first made on; null past the end.
const ReportDocument* GetReportDocument(int32 index);
// Writes `value` into key word `*word` of record `*record`; *record becomes -1 when there is no such
// record, *word -1 when the record has no such word. `old` (may be null) receives the word replaced.
void SetReportKeyFlag(uint16 value, int32* record, int32* word, uint16* old);
// Frees every document entry and record; no document is current afterwards.
void ClearReportLists();

// Pascal strings compared as C strings, bytewise and unsigned, optionally with ASCII letters
// upper-cased; <0, 0 or >0.
int32 CompareReportNames(ConstStringPtr a, ConstStringPtr b, bool exact);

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
