// What the reader and writer of the record-definitions text share between their files: the reading
// state, the values of one statement, and the statement handlers of the sub-records.
#pragma once

#include "data/definitions/DefinitionText.h"

// The bytes that end a token outside quotes; the writer quotes values holding any of them.
inline bool IsDefinitionSeparator(uint8 byte) {
    return byte == ' ' || byte == '\t' || byte == ',' || byte == ';';
}

// What the next statements apply to.
enum DefinitionTarget : int16 {
    kTargetNone = 0,
    kTargetDefinition,
    kTargetSearchCriteria,
    kTargetFieldSearch,
    kTargetExtractionRecord,
    kTargetStyleRecord,
    kTargetPricePart,
    kTargetCurrencyPart,
    kTargetPictureSearch
};

// Valid during one read.
struct DefinitionReadingState {
    RecordDefinitionSet* set;
    RecordDefinition* definition; // the definition being read
    DefinitionTarget target;
    SearchCriteria* searchCriteria;
    FieldSearch* fieldSearch;
    ExtractionRecord* extractionRecord;
    StyleRecord* styleRecord;
    PriceSettings* pricePart;
    CurrencySettings* currencyPart;
    int16 pictureSearchCount; // opened in this definition
    int16 priceCount;         // opened in this style record
    int16 currencyCount;
    uint8 signatureSeen; // for the whole text
};
extern DefinitionReadingState gDefinitionReading;

// The values of one statement, popped from the stack in reading order: the value written last comes
// first. Each popped token is freed when the next is taken and at the end.
class StatementValues {
public:
    explicit StatementValues(DefinitionTokenState* state) : fState(state) {}
    ~StatementValues();
    StatementValues(const StatementValues&) = delete;
    StatementValues& operator=(const StatementValues&) = delete;

    // Takes the next value; false when none is left.
    bool Next();
    const DefinitionToken* Token() const { return fToken; }
    // The current value, now the caller's to free.
    DefinitionToken* Take();
    // The text value cut to the field (length byte included, at most 256).
    void Text(StringPtr field, int32 fieldSize) const;
    // The text value as a NUL-terminated path of at most 1023 bytes.
    void Path(char* path) const;
    // The bytes up to the first colon as a decimal number; false when they do not parse.
    bool Number(int32* value) const;
    bool IsTrue() const { return IsWord("true"); }
    // The text value equals the word, ASCII case ignored.
    bool IsWord(const char* word) const;

private:
    DefinitionTokenState* fState;
    DefinitionToken* fToken = nullptr;
};

// The text a token's bytes stand for: every byte but the quote markers, cut at `room` bytes; returns the
// count put into `text`.
int32 TokenText(const uint8* bytes, int32 size, uint8* text, int32 room);
void FreeDefinitionToken(DefinitionToken* token);

// Values of the flag-and-text statements: the text, then the flag (1 when only the text is given).
void ReadFlaggedText(StatementValues& values, uint8* flag, StringPtr text, int32 textSize);

// Statements of the sub-records; each returns null for a keyword it does not know.
using DefinitionStatementHandler = OSErr (*)(StatementValues& values);
DefinitionStatementHandler FindSubRecordStatement(const DefinitionToken* keyword);
// Settles the extraction record read last, once no statement can reach it any more: when another one
// opens, another definition opens or the text ends.
void EndExtractionRecord();
// Whether the token is the keyword `name`, ASCII case ignored.
bool TokenIsKeyword(const DefinitionToken* keyword, const char* name);

// Where the writer's lines go.
struct DefinitionOutput {
    int16 fileRef;
    Handle handle;
};

// One statement being written: values joined with single blanks, then the line. The chained status
// lives with the caller; after a failure nothing more is built or written.
class StatementLine {
public:
    StatementLine(const DefinitionOutput& out, OSErr* status) : fOut(out), fStatus(status) {
        fValue.length = 0;
    }

    StatementLine& Word(const char* word);
    StatementLine& Flag(uint8 flag) { return Word(flag ? "TRUE" : "FALSE"); }
    StatementLine& Number(int32 number);
    // Quoted always, or only when it holds a separator or is empty.
    StatementLine& Text(ConstStringPtr text, bool forceQuotes = true);
    StatementLine& FlaggedText(uint8 flag, ConstStringPtr text) { return Flag(flag).Text(text); }
    void Write(const char* keyword, int16 indentation, int16 blankLines = 0);

private:
    void Separate();

    DefinitionOutput fOut;
    OSErr* fStatus;
    DefinitionValueBuffer fValue;
};

OSErr WriteBlankLine(const DefinitionOutput& out, OSErr status);
// A path statement, quoted when forced or when the path holds a separator.
OSErr WritePathStatement(const DefinitionOutput& out, const char* path, bool forceQuotes, const char* keyword,
                         int16 indentation, OSErr status);
// Writes the search criteria, extraction records and style records of the definition.
OSErr WriteDefinitionSubRecords(const RecordDefinition* definition, const DefinitionOutput& out,
                                OSErr status);
