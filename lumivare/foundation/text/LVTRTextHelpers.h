// Small text services shared by the engine, the dialogs and other modules: trimming, comparing and
// testing characters, converting value buffers, the substitute texts, the clipboard, the host's
// interface language, and the two C functions the plug-in exports.
#pragma once

#include "PMString.h"
#include "WideString.h"
#include "portability/TLWTypes.h"

// Removes leading and trailing white space (IsWhiteSpaceChar, one byte at a time) in place; *removed
// (when not null) receives the number of bytes removed.
void TrimPStringWhiteSpace(StringPtr text, int32* removed);
// Narrows [*start, *start + *length) of the UTF-16 text past leading and trailing CR, LF, tab and
// U+0008, and white space when whiteSpaceToo is set, and "$" while the price-trim preferences (bytes
// 19640, 19641 and 20552) are all on. A range reaching outside the text is first cut to it. Returns 0.
int16 TrimTextRangeWhiteSpace(const WideString& text, int32* start, int32* length, uint8 whiteSpaceToo);

// Bytewise -1, 0 or 1; without exact, ASCII letters are compared upper-cased.
int16 ComparePStringsCaseOption(ConstStringPtr a, ConstStringPtr b, uint8 exact);
// 1 when the strings differ in length or any byte, else 0.
int16 PStringsDiffer(ConstStringPtr a, ConstStringPtr b);

// The Unicode White_Space property.
bool IsWhiteSpaceChar(UTF32TextChar character);
bool IsAsciiDigit(uint8 byte);
// The order in which the dialogs sort their field lists when the field-order preference is on: true
// when entry a's number (its second 32-bit field, in host order) is smaller than b's. The entries are
// the dialogs' field-list records, read as bytes so that any such record sorts alike.
bool CompareFieldEntryOrder(const void* a, const void* b);

// True when the text equals the end-of-file, stack-padding or no-data text of the text substitutes.
bool IsSubstituteText(const PMString& text);

// Value buffers: a block from TLWNewPtr (or null) and its length, no terminator. Each routine replaces
// the block and updates the length, and leaves both as they were when no memory is left.
// While the trim preference (byte 19636) is on, drops leading and trailing spaces (byte 32 only).
void TrimFieldValueSpaces(Ptr* block, int32* length);
// Platform (Windows-1252) text to UTF-8.
void ConvertBufferToUTF8(Ptr* block, int32* length);
// UTF-8 to single bytes: code points below 256 are kept, the others dropped, as is a sequence cut off
// by the end of the block. A byte that starts no sequence stands for itself.
void ConvertUTF8BufferToLatin1(Ptr* block, int32* length);

// The clipboard results besides 0.
constexpr int16 kClipboardNoMemory = -108;
constexpr int16 kClipboardUnavailable = -100;
// Replaces the clipboard's content by the text; on failure the clipboard is left as it was.
int16 CopyTextToClipboard(const PMString& text);

// The name of the host's interface language: 0 when found, else 1 (text untouched).
int16 GetHostLanguageDisplayName(PMString& text);
// 1 when the C string names the host's interface language, ignoring case; else 0.
int16 IsHostLanguage(const char* name);

// Exported to other modules. Both work in place and return their argument; null gives null.
extern "C" {
// Reverses the bytes of a string of two bytes or more.
char* strrev(char* text);
// Turns "a".."z" into capitals, whatever the string's length.
char* strupr(char* text);
}
