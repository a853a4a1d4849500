// Field values of links: the change-keys rewrites of link records, the value modifications they use,
// and the formatting of a fetched value with its variable link's prefix and suffix.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "data/access/DataAccess.h"
#include "data/definitions/RecordDefinition.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

#include <string>
#include <utility>
#include <vector>

// Value modification types of the change-keys options; any other type replaces like kModifyReplace.
constexpr int16 kModifyReplace = 1;
constexpr int16 kModifyPrepend = 2;
constexpr int16 kModifyRemoveLeading = 3;
constexpr int16 kModifyAppend = 4;
constexpr int16 kModifyRemoveTrailing = 5;
constexpr int16 kModifyRemoveBytes = 6;
constexpr int16 kModifyLowerCase = 7;
constexpr int16 kModifyUpperCase = 8;

constexpr OSErr kFormatValueMemErr = 113;

// Modifies the Pascal string value (at most 255 bytes) by the operand.
void ApplyValueModification(int16 type, ConstStringPtr operand, StringPtr value);
// The handle holds Pascal strings back to back; the index-th (from 0) is replaced by newString, or
// newString appended when the list is shorter. The handle is replaced by a new one. Returns the index
// reached, -1 for a missing handle or string, 0 (the list unchanged) when no memory is left.
int32 ReplacePStringInList(Handle* handle, int32 index, ConstStringPtr newString);
// The change-keys options of the preferences applied to the link: key, aux keys, then the names.
void ApplyChangeKeysToLink(dbLinkRec* link);

// Adds the extraction record's prefix and suffix to a found value (after its keyword function) and
// hands back the record's import filter in *textKindOut. The value block is replaced by a new one.
OSErr FormatLinkValue(const ExtractionRecord* extractionRecord, const StyleRecord* styleRecord,
                      int16 textKind, int16* fetchStatus, Ptr* value, int32* length, const UIDRef& pageItem,
                      const UIDRef& secondItem, int16* textKindOut, int32 position, OSErr status);

// The value of the link's field for the merge position *recordNumber (mapped through the active record
// list; with -1 on entry it receives the record found). extractionRecord and styleRecord are caches:
// looked up by name while null, handed back for the next call. *replaceable is set when neither the
// link nor its extraction record is locked. Without value, length or fetchStatus nothing is done.
OSErr FetchLinkValue(const RecordDefinition* definition, OpenSource* source, const dbLinkRec* link,
                     int16 textKind, int16 substituteBlock, Handle* auxKeys, Ptr* value, int32* length,
                     int16* fetchStatus, uint8* replaceable, ExtractionRecord** extractionRecord,
                     StyleRecord** styleRecord, int32* recordNumber, const UIDRef& pageItem, OSErr status);
// The same fetch for a bare extraction record name.
OSErr FetchExtractionRecordValue(const RecordDefinition* definition, OpenSource* source,
                                 ConstStringPtr extractionRecordName, int32 position, int16 textKind,
                                 Ptr* value, int32* length, int16* fetchStatus, OSErr status);
// The link's formatted value for the merge position through the current definition and its source,
// with the link's rule applied. link->status receives the fetch status (or the open's answer when no
// source could be opened). resultArea48, textKind, pageItem and secondItem may be null.
OSErr GetLinkValueForRecord(dbLinkRec* link, int32* position, int32* length, Ptr* value, void* resultArea48,
                            int16* textKind, const UIDRef* pageItem, const UIDRef* secondItem);

// One group of (variable link name, rule name) pairs and the record values collected for it.
struct RecordLinkGroup {
    std::vector<std::pair<std::string, std::string>> pairs;
};
struct RecordLinkValues {
    int32 position;
    std::string text;
    int16 textKind; // of the source the values came from: 0 platform text, otherwise UTF-8
};
// For each position in [*first, *end) and each group, the values of the group's links concatenated. A
// fetch status other than found or no data stops everything and comes back in *stopStatus.
OSErr CollectRecordLinkValues(const std::vector<RecordLinkGroup>& groups, const int32* first,
                              const int32* end, std::vector<RecordLinkValues>* results, int16* stopStatus,
                              OSErr status);

// The positive integer in the field named by linkName for the position (the next one with nextRecord):
// 0 and *number on success, 1 otherwise.
int16 GetRecordFieldNumber(const RecordDefinition* definition, OpenSource* source, const PMString& linkName,
                           int32 position, uint8 nextRecord, int32* number, int16* fetchStatus);

// Field placeholders in free text: a variable link name between "<$" and ">" (or, when the text holds
// no such pair, between "[$" and "]"); "++" or "--" at the end of the name addresses the next or the
// previous record; a backslash before both delimiters keeps the token as literal text.
// Mode 0 validates the names against the current definition (-1 when any is unknown); any other mode
// replaces each token by its value. *tokenCount (may be null) receives the number of tokens met.
int16 ExpandFieldPlaceholders(PMString& text, int32 position, int16 mode, int32* tokenCount,
                              const UIDRef& pageItem);
// Expands the platform text of the block (mode 1); when that succeeds with a token met, the block is
// replaced by the expanded text. Returns the expansion's result.
int16 ExpandFieldPlaceholdersInBuffer(Ptr* value, int32* length, int32 position, const UIDRef& pageItem);
// An em dash ending a placeholder's name becomes "--".
void NormalizePlaceholderDashes(PMString& text);
// Removes the escape in front of every opening and closing delimiter in [from, to]; returns how many.
int32 RemovePlaceholderEscapes(PMString& text, UTF16TextChar escape, const PMString& open,
                               const PMString& close, int32 from, int32 to);
