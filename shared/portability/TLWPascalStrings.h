// Pascal-string helpers: a length byte and up to 255 bytes of platform (8-bit) text. Routines that
// build a Pascal string cut at 255 bytes and never fail; a null argument is handled as stated.
#pragma once

#include "portability/TLWTypes.h"

// Copies at most 255 bytes; returns the length. Null either side: 0, nothing written.
int16 TLWCStringToPString(StringPtr destination, const char* source);
// The destination needs room for length + 1 bytes.
void TLWPStringToCString(char* destination, ConstStringPtr source);
// Returns the length copied.
int16 TLWCopyPString(StringPtr destination, ConstStringPtr source);
// For a destination field of fieldSize bytes (length byte included): copies at most fieldSize - 1
// bytes of text and returns the count copied.
int16 TLWCopyPStringMax(StringPtr destination, ConstStringPtr source, int32 fieldSize);
// Only a..z are raised.
void TLWCopyPStringUpper(StringPtr destination, ConstStringPtr source);
// Copies every byte but CR and LF.
void TLWCopyPStringNoLineBreaks(StringPtr destination, ConstStringPtr source);
// Returns the count appended (what still fits within 255).
int16 TLWAppendPString(StringPtr destination, ConstStringPtr source);
void TLWAppendCStringToPString(StringPtr destination, const char* source);

// Bytewise unsigned, the texts read as C strings (a NUL ends a text); null counts as empty. -1, 0, 1.
int16 TLWComparePStrings(ConstStringPtr a, ConstStringPtr b);
// 0 when equal ignoring ASCII case (lengths must match); -1 otherwise. No ordering.
int16 TLWComparePStringsNoCase(ConstStringPtr a, ConstStringPtr b);
// As TLWComparePStrings with the C string (its first 255 bytes) on the left.
int16 TLWCompareCStringToPString(const char* a, ConstStringPtr b);
// 0 when equal ignoring ASCII case; -1 otherwise or when either is null.
int16 TLWCompareCStringToPStringNoCase(const char* a, ConstStringPtr b);
// Lexicographic over unsigned bytes (A..Z folded when caseSensitive is 0); a prefix sorts first.
// -1, 0, 1; 0 when either pointer is null.
int16 TLWCompareText(uint8 caseSensitive, const void* a, int32 lengthA, const void* b, int32 lengthB);

// "^1".."^3" in place, cut at 255 bytes; each argument may be null. A "^" with any other byte after it,
// or with a digit whose argument is null, is dropped with that byte.
void ReplacePlaceholdersInPString(StringPtr text, ConstStringPtr argument1, ConstStringPtr argument2,
                                  ConstStringPtr argument3);

// Removes leading and trailing blanks in place (TLWIsBlankByte).
void TLWTrimPString(StringPtr text);
// The blank of every trim of platform text: a byte <= 32 or the no-break space 0xA0.
bool TLWIsBlankByte(uchar byte);
// Keeps the text before the first CR or LF.
void TLWCutPStringAtLineEnd(StringPtr text);
// Removes every "<xxxx>" run lying wholly inside the text, repeatedly until none is left.
void TLWStripHexCodesFromPString(StringPtr text);
// CR ! / : ; < > ^ & are refused in names typed into name dialogs.
bool TLWIsForbiddenNameChar(uchar c);

// TLWParseLong results besides 0: the 1-based position of the first bad byte (after a sign), or this
// code for a run too long for an int32 (more than 32 digits, or a value that overflows).
constexpr int16 kParseLongTooLong = 32;
// Parses an optionally signed run of decimal digits (not a Pascal string) into *value. Returns 0 and
// writes the value, or a non-zero code above and leaves *value alone. An empty run gives 0.
int16 TLWParseLong(const void* text, int16 length, int32* value);
void TLWNumToString(int32 value, StringPtr destination);
// By the C library's atol rules (leading blanks and a sign accepted, stops at the first non-digit);
// written to *value (when not null) and returned.
int32 TLWStringToNum(ConstStringPtr text, int32* value);
// Removes every occurrence of c in place.
void TLWRemoveCharFromCString(int32 c, char* text);
