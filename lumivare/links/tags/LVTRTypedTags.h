// Typed text tags: a variable link written into a story as plain text, so that links survive a
// passage through plain text and can be typed by hand or produced by other programs.
//
//   opening  "<!$" or "[!$"
//   fields   field 1 ";" field 2 ";" ... (1 to 13 semicolons), then exactly one ":"
//   close    ">" or "]"
//   end tag  "<!!>" or "[!!]"
//
// Inline form: opening, fields, ":", link text, close. Enclosing form (only blanks between the colon
// and the close): opening, fields, ":", close, link text, end tag. Fields by position: key, extraction
// record, rule name (operating mode 0) or search criteria (mode 1), style record, match values 1 to 3,
// variant, data in hexadecimal, tag kind ("1": other, not a link), three names. In fields 1 to 7 a
// "%" and two hexadecimal digits stand for that byte; the writer escapes every byte that would end or
// break a field that way.
#pragma once

#include <string>
#include <vector>

#include "PMString.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

class IHierarchy;
class ITextModel;

// Tokenizer errors of a tag.
constexpr int32 kTypedTagUnclosed = 1;       // no close before the next opening, or an end tag before it
constexpr int32 kTypedTagNoLinkText = 2;     // nothing after the colon and no end tag
constexpr int32 kTypedTagTwoColons = 3;      // more than one colon after the last semicolon
constexpr int32 kTypedTagFieldTooLong = 4;   // or an operating mode other than 0 and 1
constexpr int32 kTypedTagMissingValue = 5;   // a value the variant or kind needs is empty
constexpr int32 kTypedTagNoMemory = 6;       // no node could be made: tokenizing stops
constexpr int32 kTypedTagNoColon = 14;       // no colon after 1 to 10 semicolons
constexpr int32 kTypedTagBadSemicolons = 15; // none, more than 13, or no colon after 11 to 13
constexpr int32 kTypedTagNoDataMemory = 19;  // no block for the data field
constexpr int32 kTypedTagBadHex = 20;        // odd or non-hexadecimal data
constexpr int32 kTypedTagBadEscape = 27;     // "%" not followed by two hexadecimal digits

constexpr int32 kTypedTagKindLink = 1;
constexpr int32 kTypedTagKindOther = 2;
constexpr int32 kTypedTagNameMax = 30;

// One tag found by the tokenizer, singly linked in text order.
struct TypedTagNode {
    int32 error;
    int32 tagPosition;  // of the opening
    int32 consumed;     // opening to the end of the tag (3 after error 1)
    int32 textPosition; // of the link text
    int32 textLength;
    dbLinkRec link; // fields 1 to 8
    int32 dataLength;
    Ptr data; // field 9, a memory-service block, or null
    int16 kind;
    uint8 names[3][kTypedTagNameMax + 1]; // fields 11 to 13, Pascal
    TypedTagNode* next;
};

// The tags of the `length` bytes of `buffer`, positions counted from `base`; null when there is none.
// *error is kTypedTagNoMemory when a node could not be made (the nodes found so far are returned).
TypedTagNode* TokenizeTags(int32 length, const uint8* buffer, int32* error, int32 base = 0);
// Frees every node of the list and its data.
void DisposeTypedTags(TypedTagNode* first);

// The hexadecimal field [start, end), leading blanks skipped, into a new block of exactly the decoded
// size: the byte count, 0 for an empty field, -2 for an odd count or a non-hexadecimal character, -1
// when the block cannot be had.
int32 DecodeHexField(const uint8* start, const uint8* end, Ptr* out, int32* length);
// The field [start, end), leading blanks skipped, as a Pascal string: its length, or -1 when it does
// not fit `capacity` - 1 characters.
int32 CopyShortField(const uint8* start, const uint8* end, uint8* out, int32 capacity);

// Turns the typed tags of [start, start + length) of the story into links, asking the user about each
// invalid one (No stops). 0 (also when tags were skipped or the user stopped), -1 when the scan buffer
// cannot be had, 6 when the tokenizer ran out of memory (nothing converted).
int16 ParseTaggedText(ITextModel* model, int32 start, int32 length);

// Wraps [*position, *position + length) into a typed tag of the link, the opening and the closing
// part marked; *openingLength and *closingLength receive their lengths. 0, or the first failed
// insertion's error.
int32 InsertLinkAsTextTag(ITextModel* model, int32 position, int32 length, const dbLinkRec* link,
                          int32* openingLength, int32* closingLength);
// The opening of a link's typed tag, its fields escaped.
PMString TypedTagOpening(const dbLinkRec* link);

// While collecting, the link names of the tags converted that the current definition has no variable
// link of, each once and in name order: a misspelled name would otherwise show only when a merge cannot
// fill it. Nothing is collected without a current definition or for one that has no variable link yet.
void StartCollectingUnknownLinkNames();
std::vector<std::string> StopCollectingUnknownLinkNames();

// For a text frame: its story but the final character through ParseTaggedText.
void ParseTaggedTextInFrame(IHierarchy* item);
// For a text frame: its links' keys changed to `key` (ChangeKeysInPageItem, kind 1).
void ChangeKeysInTextFrame(IHierarchy* item, ConstStringPtr key);
