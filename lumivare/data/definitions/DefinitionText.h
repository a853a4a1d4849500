// The record-definitions text: postfix statements (values first, the keyword last, a semicolon at the
// end), read in 8192-byte chunks into a definition set and written one line at a time. The
// "Record Definitions" file, "ddf" exports and the copies embedded in documents all hold this text.
#pragma once

#include "data/definitions/RecordDefinition.h"

constexpr int32 kDefinitionChunkSize = 8192;
constexpr int32 kDefinitionLineSize = 2048;
// The keywords the reader knows: those of the definition and those of its sub-records.
constexpr int32 kDefinitionKeywordCount = 93;
constexpr int32 kSubRecordKeywordCount = 55;

// Token bytes hold the value's bytes and, where an unescaped quote stood, a quote marker. A zero byte
// always starts a pair: zero then kTokenQuoteMarker is a marker, zero then kTokenNulByte a NUL byte of
// the value (written escaped), so that no byte a value may hold is taken for a marker.
constexpr uint8 kTokenPairLead = 0;
constexpr uint8 kTokenNulByte = 0;
constexpr uint8 kTokenQuoteMarker = 1;

// One finished token: exactly its bytes, quote markers included.
struct DefinitionToken {
    DefinitionToken* next;
    Ptr bytes;
    int32 length;
};

// The lexer's state, kept across chunks. Zero it before a read.
struct DefinitionTokenState {
    Ptr buffer; // bytes of the token being collected
    int32 capacity;
    int32 length;
    int32 count;
    DefinitionToken* stack; // the top token
    uint8 quoted;
    uint8 escape;
    // Where the reader is in the text, for telling the user where a statement went wrong.
    int32 line;      // line breaks passed
    int32 tokenLine; // line of the latest value byte
    int32 quoteLine; // line of the quote that is open
    uint8 afterCr;   // the previous byte was a CR, so a LF after it ends no further line
    // A keyword that ended its line without ";" and the line it stands on: the next value shows the
    // ";" was forgotten.
    uint8 keywordEndsLine;
    int32 keywordLine;
};

// The first thing in a definitions text that was not read as its writer meant. A user's hand-made
// file is read on regardless (unknown statements skipped, as always); this only lets the caller say
// where it went wrong.
enum DefinitionTextProblemKind : int16 {
    kDefinitionTextRead = 0,
    kDefinitionUnknownWord,      // a statement's keyword no statement has
    kDefinitionMissingSemicolon, // a keyword ends a line, and the next line goes on its statement
    kDefinitionCutStatement,     // the text ends inside a statement
    kDefinitionOpenQuote         // the text ends inside quotes
};
struct DefinitionTextProblem {
    int16 kind;
    int32 line; // counted from 1
    char word[64];
};
// What the latest ReadDefinitionsStream found; kind 0 when the text read as written.
const DefinitionTextProblem& LastDefinitionTextProblem();

// While a definitions file is imported, path statements are ignored.
extern uint8 gImportingDefinitions;

// Consumes the chunk from *position to its end, finishing statements as their semicolons arrive.
// *done is set once the end of the chunk is reached; *signatureSeen once a signature was accepted.
OSErr ParseDefinitionStatements(const uint8* chunk, int32 length, int32* position, RecordDefinitionSet* set,
                                DefinitionTokenState* state, uint8* done, uint8* signatureSeen, OSErr status);
// Reads the whole text from the open file (fileRef > 0) or from the front of the handle, which gives
// up what was read, into the set. 108 when no signature statement ends within the first 8192 bytes;
// 39 when the file cannot be read. The first error ends the read; what was read stays in the set. The
// token state is emptied before returning.
OSErr ReadDefinitionsStream(int16 fileRef, Handle handle, RecordDefinitionSet* set,
                            DefinitionTokenState* state, OSErr status);
// Frees whatever tokens and buffer the state still holds and zeroes it.
void ResetDefinitionTokenState(DefinitionTokenState* state);

// Whether the passwords of a definition are written as stored or left out.
enum DefinitionPasswords : int16 { kWritePasswords = 0, kOmitPasswords = 1 };

// Writes one definition with all its sub-records to the open file (fileRef > 0), appends it to the
// handle (not null), or both. 47 a failed file write, 135 a handle that cannot grow, -1 a path too
// long for its line; the first failure stops the rest. A definition without a signature is written
// with an empty one, so that its text still reads back.
OSErr WriteRecordDefinition(const RecordDefinition* definition, int16 fileRef, Handle handle,
                            DefinitionPasswords passwords, OSErr status);

// One line: indentation tabs, the value, a blank, the keyword and a semicolon, CR LF, then
// `blankLines` further CR LF pairs. An empty value and keyword make a blank line; a value without a
// keyword a continuation line. -1 when the line would not fit in 2048 bytes.
OSErr WriteStatementLine(const void* value, int32 valueLength, const char* keyword, int16 indentation,
                         int16 blankLines, int16 fileRef, Handle handle, OSErr status);

// The value of a statement being built. It holds the quoted and escaped form of any value the reader
// accepts, so everything read can be written back.
struct DefinitionValueBuffer {
    int32 length;
    uint8 bytes[kDefinitionLineSize];
};

// Puts the value into the buffer (after clearing it when `reset`), quoted when forced, when it holds
// a separator of the lexer (blank, tab, comma, semicolon) or when it is empty (a bare empty value
// would vanish), with every double quote, apostrophe, backslash and NUL escaped, so that it reads back
// byte for byte; line breaks, which no value can hold, are left out. 136 when it does not fit. Values
// are joined with single blanks by AppendWordToValue.
OSErr QuoteDefinitionValue(DefinitionValueBuffer* buffer, uint8 reset, uint8 forceQuotes,
                           ConstStringPtr value, OSErr status);
// The same for a NUL-terminated path into a C buffer of `size` bytes; -1 when it would not fit.
OSErr QuotePathValue(char* buffer, uint8 reset, uint8 forceQuotes, const char* value, int32 size,
                     OSErr status);
// Appends a literal word (TRUE, FALSE, none, ...), or a single blank for " ", unquoted.
OSErr AppendWordToValue(DefinitionValueBuffer* buffer, uint8 reset, const char* word, OSErr status);

// The two statements that span several lines.
OSErr WriteFieldNames(const RecordDefinition* definition, DefinitionValueBuffer* buffer, int16 indentation,
                      int16 fileRef, Handle handle, OSErr status);
OSErr WriteHexBlobStatement(Ptr blob, DefinitionValueBuffer* buffer, int16 indentation, int16 fileRef,
                            Handle handle, const char* keyword, OSErr status);

// Their reading: one `number:name` item into the field table, and a quoted hexadecimal block into a
// new pool blob (the old one replaced only on success).
OSErr ParseFieldNameItem(RecordDefinition* definition, const DefinitionToken* item, OSErr status);
OSErr DecodeHexBlob(RecordDefinitionSet* set, const DefinitionToken* value, Ptr* blob, OSErr status);
