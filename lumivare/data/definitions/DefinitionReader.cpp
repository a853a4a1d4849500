// Reading the record-definitions text: the lexer, the chunked reader with its signature rule, the
// statement dispatch and the statements of the definition itself.
#include "data/definitions/DefinitionTextPrivate.h"

#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPoolAllocator.h"

#include <cctype>
#include <cstring>
#include <iterator>

// Turns the text of record definitions into records. ReadDefinitionsStream takes the text from a
// file or a handle in chunks, and ParseDefinitionStatements cuts it into tokens that go on a
// stack. A statement is written with its values first and its keyword last, so at ";" EndStatement
// pops the keyword and its handler pops the values, last written first. Handlers share
// gDefinitionReading, whose target says which record the next statements change. The first trouble
// met in the text is kept in gProblem, apart from the error status. While gImportingDefinitions is
// set, the two database path statements are ignored.
uint8 gImportingDefinitions = 0;
DefinitionReadingState gDefinitionReading = {};

namespace {
// The token buffer starts at this size and doubles, so that a token of many megabytes (a large
// rule-set block) is copied a few times, not once per step.
constexpr int32 kTokenGrowth = 8192;
// The largest int32, since lengths and capacities are held as int32.
constexpr int32 kLargestTokenBuffer = 0x7FFFFFFF;
// A number is parsed from at most this many bytes: longer runs never fit an int32 anyway.
constexpr int32 kLongestNumber = 40;

// ---- tokens ----

OSErr AddTokenByte(DefinitionTokenState* state, uint8 byte) {
    if (state->length >= state->capacity) {
        if (state->capacity >= kLargestTokenBuffer)
            return kDefinitionTokenMemoryErr;
        int32 capacity = kTokenGrowth;
        // Doubling stops where it would overflow an int32: a capacity of 0x40000000 goes to
        // 0x7FFFFFFF, not to 0x80000000. The first allocation takes neither branch and gets 8192
        // bytes.
        if (state->capacity >= kLargestTokenBuffer / 2)
            capacity = kLargestTokenBuffer;
        else if (state->capacity >= kTokenGrowth)
            capacity = state->capacity * 2;
        Ptr grown = TLWNewPtr(static_cast<uint32>(capacity));
        if (!grown)
            return kDefinitionTokenMemoryErr;
        if (state->buffer) {
            std::memcpy(grown, state->buffer, static_cast<size_t>(state->length));
            TLWDisposePtr(state->buffer);
        }
        state->buffer = grown;
        state->capacity = capacity;
    }
    state->buffer[state->length++] = static_cast<char>(byte);
    return noErr;
}

// Two bytes stand for one thing that plain bytes cannot express: a quote mark or a NUL in the
// value. Code that walks raw token bytes has to step over both at once, as TokenText does.
OSErr AddTokenPair(DefinitionTokenState* state, uint8 second) {
    OSErr status = AddTokenByte(state, kTokenPairLead);
    if (status == noErr)
        status = AddTokenByte(state, second);
    return status;
}

// Moves the collected bytes into a block of exact size on top of the stack. Nothing collected
// means no token, so several separators in a row add no empty values. An empty quoted value still
// becomes a token, because its two quote markers are bytes in the buffer.
OSErr FinishToken(DefinitionTokenState* state) {
    if (state->length == 0)
        return noErr;
    auto token = reinterpret_cast<DefinitionToken*>(TLWNewPtr(sizeof(DefinitionToken)));
    if (!token)
        return kDefinitionTokenNodeErr;
    token->bytes = TLWNewPtr(static_cast<uint32>(state->length));
    if (!token->bytes) {
        // The node is not linked yet, so nobody else would free it.
        TLWDisposePtr(reinterpret_cast<Ptr>(token));
        return kDefinitionTokenNodeErr;
    }
    std::memcpy(token->bytes, state->buffer, static_cast<size_t>(state->length));
    token->length = state->length;
    token->next = state->stack;
    state->stack = token;
    ++state->count;
    // The buffer and its capacity stay for the next token, so just the length goes back to zero.
    state->length = 0;
    return noErr;
}

// The caller owns the token that comes back and has to free it or hand it on. An empty stack gives
// null.
DefinitionToken* PopToken(DefinitionTokenState* state) {
    DefinitionToken* token = state->stack;
    if (token) {
        state->stack = token->next;
        --state->count;
    }
    return token;
}

void DiscardTokens(DefinitionTokenState* state) {
    while (DefinitionToken* token = PopToken(state))
        FreeDefinitionToken(token);
}

// ---- where the text went wrong ----

DefinitionTextProblem gProblem = {};
// The latest finished value, when it is a keyword: if its line ends here, the ";" may be missing.
char gKeywordCandidate[sizeof gProblem.word] = {};

// Decodes the stored bytes for a message, without quote markers. `word` must have the size of
// gProblem.word: the text is cut one byte short of it, which leaves room for the terminator.
void CopyWord(const char* bytes, int32 length, char* word) {
    const int32 count =
        TokenText(reinterpret_cast<const uint8*>(bytes), length, reinterpret_cast<uint8*>(word),
                  static_cast<int32>(sizeof gProblem.word) - 1);
    word[count] = 0;
}

void NoteProblem(DefinitionTextProblemKind kind, int32 lineIndex, const char* word) {
    if (gProblem.kind != kDefinitionTextRead)
        return;
    gProblem.kind = kind;
    gProblem.line = lineIndex + 1;
    std::strncpy(gProblem.word, word ? word : "", sizeof gProblem.word - 1);
    gProblem.word[sizeof gProblem.word - 1] = 0;
}

// Declared early because NoteLineEnd asks it, while its body needs the statement table further
// down.
bool IsStatementKeyword(const char* bytes, int32 length);

// A value byte is about to be added: a keyword that ended an earlier line without ";" swallowed it.
void NoteValueByte(DefinitionTokenState* state) {
    if (state->keywordEndsLine) {
        NoteProblem(kDefinitionMissingSemicolon, state->keywordLine, gKeywordCandidate);
        state->keywordEndsLine = 0;
    }
    // Follows the latest value byte, so at a line end or at the end of the text it still names the
    // line where that value was written.
    state->tokenLine = state->line;
}

// Remembers that a line ended on a keyword with no ";" after it. This is not yet a problem, as the
// ";" may stand on the next line. NoteValueByte reports it if a value byte comes first, and a ";"
// outside quotes clears it.
void NoteLineEnd(DefinitionTokenState* state) {
    if (state->quoted || state->keywordEndsLine)
        return;
    // Bytes in the buffer mean that the keyword touches the line break and is not a token yet.
    // Otherwise a separator has already finished it, and gKeywordCandidate holds it.
    if (state->length > 0) {
        if (!IsStatementKeyword(state->buffer, state->length))
            return;
        CopyWord(state->buffer, state->length, gKeywordCandidate);
    } else if (gKeywordCandidate[0] == 0) {
        return;
    }
    state->keywordEndsLine = 1;
    state->keywordLine = state->tokenLine;
}

// ---- definition statements ----

DefinitionReadingState& Reading() {
    return gDefinitionReading;
}

// True from recordDefinition until a group such as pictureSearch or searchCriteria is opened. No
// handler goes back to this target except the one that opens the next definition, so the
// definition's own statements have to come before its groups.
bool AtDefinition() {
    return Reading().target == kTargetDefinition;
}

// Needs an open definition. EndStatement sees to that by running no handler but
// ReadRecordDefinition while there is none.
RecordDefinition& Definition() {
    return *Reading().definition;
}

OSErr ReadRecordDefinition(StatementValues& values) {
    if (!values.Next())
        return noErr;
    Str31 name;
    values.Text(name, sizeof(Str31));
    DefinitionNode* node = nullptr;
    const OSErr status =
        CreateRecordDefinition(Reading().set, name, nullptr, nullptr, nullptr, nullptr, &node, noErr);
    if (status != noErr)
        return status;
    // Must run before the pointers are cleared below, since it settles the last extraction record
    // of the previous definition through reading.extractionRecord.
    EndExtractionRecord();
    DefinitionReadingState& reading = Reading();
    reading.definition = &node->definition;
    reading.target = kTargetDefinition;
    // The old definition's records are forgotten here, so a stray statement in the new one cannot
    // reach them. The price and currency counts need no reset, as ReadStyleRecord restarts them.
    reading.searchCriteria = nullptr;
    reading.fieldSearch = nullptr;
    reading.extractionRecord = nullptr;
    reading.styleRecord = nullptr;
    reading.pricePart = nullptr;
    reading.currencyPart = nullptr;
    reading.pictureSearchCount = 0;
    return noErr;
}

OSErr ReadSignature(StatementValues& values) {
    if (!AtDefinition() || !values.Next())
        return noErr;
    Str255 text;
    values.Text(text, sizeof(Str255));
    RecordDefinitionSet* set = Reading().set;
    // A Pascal string takes its length byte plus its characters, so "Ab" needs 3 bytes.
    auto signature = reinterpret_cast<StringPtr>(TLWPoolNewPtr(text[0] + 1, &set->pool));
    if (!signature)
        return kDefinitionSignatureMemoryErr;
    std::memcpy(signature, text, static_cast<size_t>(text[0]) + 1);
    // The old signature goes back to the pool after the new one is complete, so running out of
    // memory leaves the definition with the one it had.
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(Definition().fixed.signature), &set->pool);
    Definition().fixed.signature = signature;
    // Stays set for the rest of the stream, also when further definitions follow, and is what
    // ReadDefinitionsStream checks after a chunk.
    Reading().signatureSeen = 1;
    return noErr;
}

// While definitions are being imported, the path in the text is ignored and the field keeps what
// it holds.
OSErr ReadDataPath(StatementValues& values, char* path) {
    if (AtDefinition() && !gImportingDefinitions && values.Next())
        values.Path(path);
    return noErr;
}

OSErr ReadDatabasePath(StatementValues& values) {
    return ReadDataPath(values, Definition().fixed.databasePath);
}

OSErr ReadDatabaseFullPath(StatementValues& values) {
    return ReadDataPath(values, Definition().fixed.databaseFullPath);
}

// A text statement of the definition into one of its Pascal string fields.
template <auto Field> OSErr ReadDefinitionText(StatementValues& values) {
    // `field` is a reference to the array, so sizeof gives the full size of the field and Text
    // cuts the value to fit: a Str31 field takes 31 characters.
    if (AtDefinition() && values.Next()) {
        auto& field = Definition().fixed.*Field;
        values.Text(field, sizeof field);
    }
    return noErr;
}

// A value that does not parse leaves the field alone. A larger number keeps its low 16 bits, so
// 65537 is stored as 1.
template <auto Field> OSErr ReadDefinitionInt16(StatementValues& values) {
    int32 number = 0;
    if (AtDefinition() && values.Next() && values.Number(&number))
        Definition().fixed.*Field = static_cast<int16>(number);
    return noErr;
}

// The text is the last value before the keyword and the flag stands in front of it, as in `false
// "abc" sqlPrologue;`. Without a flag the text is switched on, see ReadFlaggedText.
template <FlaggedStr255 DefinitionFixedPart::*Field>
OSErr ReadDefinitionFlaggedText(StatementValues& values) {
    if (!AtDefinition())
        return noErr;
    FlaggedStr255& field = Definition().fixed.*Field;
    ReadFlaggedText(values, &field.on, field.text, sizeof field.text);
    return noErr;
}

OSErr ReadLastUpdate(StatementValues& values) {
    int32 number = 0;
    if (AtDefinition() && values.Next() && values.Number(&number))
        Definition().fixed.lastUpdate = number;
    return noErr;
}

OSErr ReadFieldName(StatementValues& values) {
    if (!AtDefinition())
        return noErr;
    // Items are inserted in written order, so that equal names keep their order; the stack holds
    // them last first.
    DefinitionToken* written = nullptr;
    while (values.Next()) {
        // Take passes the token on to this list. Without it the following Next would free the item
        // that has just been linked.
        DefinitionToken* item = values.Take();
        item->next = written;
        written = item;
    }
    OSErr status = noErr;
    // Runs to the end even after an error: ParseFieldNameItem then returns the status at once, but
    // the remaining items still have to be freed.
    while (DefinitionToken* item = written) {
        written = item->next;
        status = ParseFieldNameItem(&Definition(), item, status);
        FreeDefinitionToken(item);
    }
    return status;
}

OSErr ReadUseKeyfieldCase(StatementValues& values) {
    if (AtDefinition() && values.Next())
        Definition().fixed.useKeyfieldCase = values.IsTrue() ? 1 : 0;
    return noErr;
}

OSErr ReadTextQualifier(StatementValues& values) {
    if (AtDefinition()) {
        FlaggedStr31& qualifier = Definition().fixed.textQualifier;
        ReadFlaggedText(values, &qualifier.on, qualifier.text, sizeof(Str31));
    }
    return noErr;
}

// A name and its flag. The flag is kept as written; a statement without one leaves it alone.
template <FlaggedStr31 DefinitionFixedPart::*Field> OSErr ReadDefinitionNameAndFlag(StatementValues& values) {
    if (!AtDefinition() || !values.Next())
        return noErr;
    FlaggedStr31& named = Definition().fixed.*Field;
    values.Text(named.text, sizeof(Str31));
    // Differs from ReadFlaggedText, where a missing second value switches the flag on.
    if (values.Next())
        named.on = values.IsTrue() ? 1 : 0;
    return noErr;
}

// Names and flags in reading order, each only while values remain.
void ReadNamedFlags(StatementValues& values, uint8* firstFlag, StringPtr firstName, uint8* secondFlag,
                    StringPtr secondName, int32 nameSize) {
    // Fields whose values are missing keep what they hold. A statement with one value changes the
    // first name and nothing else.
    if (!values.Next())
        return;
    values.Text(firstName, nameSize);
    if (!values.Next())
        return;
    *firstFlag = values.IsTrue() ? 1 : 0;
    if (!values.Next())
        return;
    values.Text(secondName, nameSize);
    if (!values.Next())
        return;
    *secondFlag = values.IsTrue() ? 1 : 0;
}

// Because values come back last first, the import pair is written after the export pair: `false
// "Out" true "In" transTable;` gives import "In" switched on and export "Out" switched off.
OSErr ReadTransTable(StatementValues& values) {
    if (AtDefinition()) {
        DefinitionFixedPart& fixed = Definition().fixed;
        ReadNamedFlags(values, &fixed.transTableImport.on, fixed.transTableImport.text,
                       &fixed.transTableExport.on, fixed.transTableExport.text, sizeof(Str255));
    }
    return noErr;
}

// Written like transTable, with the first set's name next to the keyword, but the names are cut to
// 31 characters.
OSErr ReadBsrSet(StatementValues& values) {
    if (AtDefinition()) {
        DefinitionFixedPart& fixed = Definition().fixed;
        ReadNamedFlags(values, &fixed.bsrSetFirst.on, fixed.bsrSetFirst.text, &fixed.bsrSetSecond.on,
                       fixed.bsrSetSecond.text, sizeof(Str31));
    }
    return noErr;
}

OSErr ReadRuleSetData(StatementValues& values) {
    if (!AtDefinition() || !values.Next())
        return noErr;
    RecordDefinition& definition = Definition();
    OSErr status = DecodeHexBlob(Reading().set, values.Token(), &definition.ruleSetData, noErr);
    // The same value also fills ruleSetData2 while that one is still empty. It is decoded again,
    // not shared, so that both fields own a block and can be replaced on their own. A later
    // ruleSetData2 statement replaces this copy.
    if (status == noErr && RuleSetBlobSize(definition.fixed.ruleSetData2) == 0)
        status = DecodeHexBlob(Reading().set, values.Token(), &definition.fixed.ruleSetData2, noErr);
    return status;
}

OSErr ReadRuleSetData2(StatementValues& values) {
    if (!AtDefinition() || !values.Next())
        return noErr;
    return DecodeHexBlob(Reading().set, values.Token(), &Definition().fixed.ruleSetData2, noErr);
}

OSErr ReadPictureSearch(StatementValues&) {
    DefinitionReadingState& reading = Reading();
    // Accepted directly after the definition's own statements or inside an open picture search.
    // Once another group has been opened, or an opening statement has opened nothing, it is
    // ignored.
    if (reading.target != kTargetDefinition && reading.target != kTargetPictureSearch)
        return noErr;
    // A definition has one picture search. Repeating the statement changes nothing, so statements
    // after it go on filling the same one if it is still the target.
    if (reading.pictureSearchCount > 0)
        return noErr;
    ++reading.pictureSearchCount;
    reading.target = kTargetPictureSearch;
    return noErr;
}

OSErr ReadSearchPath(StatementValues& values) {
    if (Reading().target == kTargetPictureSearch && values.Next())
        values.Path(Definition().fixed.pictureSearch.searchPath);
    return noErr;
}

OSErr ReadSubDirs(StatementValues& values) {
    if (Reading().target == kTargetPictureSearch)
        Definition().fixed.pictureSearch.subDirs = !values.Next() || values.IsTrue() ? 1 : 0;
    return noErr;
}

// Accepted and ignored. The entry keeps the keyword from being reported as an unknown word, and
// EndStatement drops its values.
OSErr ReadMaxFields(StatementValues&) {
    return noErr;
}

// The older delimiter statements: one character code per value, in written order.
bool ReadCharacterCodes(StatementValues& values, StringPtr text) {
    // Set first, so that a failed read leaves an empty string.
    text[0] = 0;
    uint8 reversed[256];
    int32 count = 0;
    while (values.Next()) {
        int32 code = 0;
        // One value that is no number, or a 256th value, rejects the whole list. A Str255 holds at
        // most 255 characters.
        if (!values.Number(&code) || count >= 255)
            return false;
        reversed[count++] = static_cast<uint8>(code);
    }
    // The last written code was popped first, so copying backwards restores the written order: `13
    // 10` is collected as 10, 13 and ends up as 13, 10.
    for (int32 i = 0; i < count; ++i)
        text[1 + i] = reversed[count - 1 - i];
    text[0] = static_cast<uint8>(count);
    return true;
}

OSErr ReadFieldDelimiter(StatementValues& values) {
    Str255 text;
    if (!AtDefinition() || !ReadCharacterCodes(values, text))
        return noErr;
    // Tab and comma are translated to the numbers of the newer fileType statement: `9
    // fieldDelimiter;` gives 0 and `44 fieldDelimiter;` gives 1. Other delimiters leave fileType
    // as it is.
    if (text[0] == 1 && text[1] == '\t')
        Definition().fixed.fileType = 0;
    else if (text[0] == 1 && text[1] == ',')
        Definition().fixed.fileType = 1;
    return noErr;
}

OSErr ReadRecordDelimiter(StatementValues& values) {
    Str255 text;
    if (!AtDefinition() || !ReadCharacterCodes(values, text))
        return noErr;
    // CR gives 0, CR LF gives 1 and LF gives 2. The order of the codes matters: `13 10
    // recordDelimiter;` gives 1, while `10 13` matches no case and changes nothing.
    if (text[0] == 1 && text[1] == '\r')
        Definition().fixed.osType = 0;
    else if (text[0] == 2 && text[1] == '\r' && text[2] == '\n')
        Definition().fixed.osType = 1;
    else if (text[0] == 1 && text[1] == '\n')
        Definition().fixed.osType = 2;
    return noErr;
}

struct DefinitionStatement {
    const char* keyword;
    DefinitionStatementHandler handler;
};

// Searched from top to bottom before the sub-record table, so a keyword that stood in both would
// get its handler from here.
const DefinitionStatement kDefinitionStatements[] = {
    {"recordDefinition", ReadRecordDefinition},
    {"signature", ReadSignature},
    {"databasePath", ReadDatabasePath},
    {"databaseFullPath", ReadDatabaseFullPath},
    {"odbcDataSourceName", ReadDefinitionText<&DefinitionFixedPart::odbcDataSourceName>},
    {"odbcUserId", ReadDefinitionText<&DefinitionFixedPart::odbcUserId>},
    {"odbcPassword", ReadDefinitionText<&DefinitionFixedPart::odbcPassword>},
    {"httpDataSourceName", ReadDefinitionText<&DefinitionFixedPart::httpDataSourceName>},
    {"httpUserId", ReadDefinitionText<&DefinitionFixedPart::httpUserId>},
    {"httpPassword", ReadDefinitionText<&DefinitionFixedPart::httpPassword>},
    {"lastUpdate", ReadLastUpdate},
    {"fieldName", ReadFieldName},
    {"keyField", ReadDefinitionText<&DefinitionFixedPart::keyField>},
    {"useKeyfieldCase", ReadUseKeyfieldCase},
    {"sqlPrologue", ReadDefinitionFlaggedText<&DefinitionFixedPart::sqlPrologue>},
    {"sqlEpilogue", ReadDefinitionFlaggedText<&DefinitionFixedPart::sqlEpilogue>},
    {"sqlRowCount", ReadDefinitionFlaggedText<&DefinitionFixedPart::sqlRowCount>},
    {"reqPrologue", ReadDefinitionFlaggedText<&DefinitionFixedPart::reqPrologue>},
    {"reqEpilogue", ReadDefinitionFlaggedText<&DefinitionFixedPart::reqEpilogue>},
    {"reqRowCount", ReadDefinitionFlaggedText<&DefinitionFixedPart::reqRowCount>},
    {"dataAccessMode", ReadDefinitionInt16<&DefinitionFixedPart::dataAccessMode>},
    {"dataType", ReadDefinitionInt16<&DefinitionFixedPart::dataType>},
    {"fileType", ReadDefinitionInt16<&DefinitionFixedPart::fileType>},
    {"osType", ReadDefinitionInt16<&DefinitionFixedPart::osType>},
    {"fDelimiter", ReadDefinitionText<&DefinitionFixedPart::fDelimiter>},
    {"textQualifier", ReadTextQualifier},
    {"vtTranslation", ReadDefinitionNameAndFlag<&DefinitionFixedPart::vtTranslation>},
    {"transTable", ReadTransTable},
    {"bsrSet", ReadBsrSet},
    {"ruleSet", ReadDefinitionNameAndFlag<&DefinitionFixedPart::ruleSet>},
    {"ruleSetData", ReadRuleSetData},
    {"ruleSetData2", ReadRuleSetData2},
    {"pictureSearch", ReadPictureSearch},
    {"searchPath", ReadSearchPath},
    {"subDirs", ReadSubDirs},
    {"maxFields", ReadMaxFields},
    {"fieldDelimiter", ReadFieldDelimiter},
    {"recordDelimiter", ReadRecordDelimiter},
};

// Both tables together have to fill the shared count, so adding or removing a keyword without
// changing the constants stops the build.
static_assert(std::size(kDefinitionStatements) + kSubRecordKeywordCount == kDefinitionKeywordCount);

DefinitionStatementHandler FindStatement(const DefinitionToken* keyword) {
    for (const DefinitionStatement& statement : kDefinitionStatements)
        if (TokenIsKeyword(keyword, statement.keyword))
            return statement.handler;
    return FindSubRecordStatement(keyword);
}

// Runs the statement whose keyword is on top of the stack; the stack is empty afterwards.
OSErr EndStatement(DefinitionTokenState* state) {
    DefinitionToken* keyword = PopToken(state);
    // A ";" with nothing before it is an empty statement and does no harm.
    if (!keyword)
        return noErr;
    DefinitionStatementHandler handler = FindStatement(keyword);
    // An unknown word is noted but is no error: its values are discarded below and reading goes on
    // with the next statement.
    if (!handler) {
        char word[sizeof gProblem.word];
        CopyWord(keyword->bytes, keyword->length, word);
        NoteProblem(kDefinitionUnknownWord, state->line, word);
    }
    FreeDefinitionToken(keyword);
    OSErr status = noErr;
    // Every statement but the one that opens a definition needs a definition being read.
    if (handler && (gDefinitionReading.definition || handler == ReadRecordDefinition)) {
        StatementValues values(state);
        status = handler(values);
    }
    // Values that the handler did not ask for are dropped here, and so are those of a statement
    // that did not run. Otherwise they would turn up as values of the next statement.
    DiscardTokens(state);
    return status;
}

bool IsStatementKeyword(const char* bytes, int32 length) {
    // The token borrows the caller's bytes for the lookup and is never freed, so
    // FreeDefinitionToken must not be called on it.
    DefinitionToken token{nullptr, const_cast<Ptr>(bytes), length};
    return FindStatement(&token) != nullptr;
}
} // namespace

// Refers to the one global record, which the next ReadDefinitionsStream starts afresh. Copy it if
// it has to outlive that call. When nothing was noted, its kind is kDefinitionTextRead.
const DefinitionTextProblem& LastDefinitionTextProblem() {
    return gProblem;
}

// ---- values ----

void FreeDefinitionToken(DefinitionToken* token) {
    if (!token)
        return;
    TLWDisposePtr(token->bytes);
    TLWDisposePtr(reinterpret_cast<Ptr>(token));
}

// Frees the value in hand. Those still on the stack belong to the token state and are dropped by
// EndStatement.
StatementValues::~StatementValues() {
    FreeDefinitionToken(fToken);
}

// Steps to the value written before the current one. The current token is freed first, so nothing
// may keep its bytes across this call unless Take was used. After false there is no value, and
// Text, Path and Number must not be called.
bool StatementValues::Next() {
    FreeDefinitionToken(fToken);
    fToken = PopToken(fState);
    return fToken != nullptr;
}

DefinitionToken* StatementValues::Take() {
    DefinitionToken* token = fToken;
    fToken = nullptr;
    return token;
}

// Decodes stored bytes into at most `room` bytes and returns their count, without adding a
// terminator. A quote marker vanishes and a NUL pair becomes one zero byte, so the seven stored
// bytes of `"abc"` give the three of abc.
int32 TokenText(const uint8* bytes, int32 size, uint8* text, int32 room) {
    int32 count = 0;
    for (int32 i = 0; i < size && count < room; ++i) {
        if (bytes[i] == kTokenPairLead) {
            ++i;
            if (i < size && bytes[i] == kTokenNulByte)
                text[count++] = 0;
        } else {
            text[count++] = bytes[i];
        }
    }
    return count;
}

void StatementValues::Text(StringPtr field, int32 fieldSize) const {
    // The length byte costs one byte of the field and can count to 255 at most: a Str31 of 32
    // bytes takes 31 characters, a Str255 of 256 takes 255.
    const int32 room = fieldSize - 1 < 255 ? fieldSize - 1 : 255;
    const int32 length =
        TokenText(reinterpret_cast<const uint8*>(fToken->bytes), fToken->length, field + 1, room);
    field[0] = static_cast<uint8>(length);
    // Clears the rest of the field, so nothing of a longer earlier value stays behind the new one.
    std::memset(field + 1 + length, 0, static_cast<size_t>(fieldSize - 1 - length));
}

void StatementValues::Path(char* path) const {
    // A NUL byte of the value would end the path there, as it ends any C string.
    const int32 length = TokenText(reinterpret_cast<const uint8*>(fToken->bytes), fToken->length,
                                   reinterpret_cast<uint8*>(path), kDefinitionPathSize - 1);
    // Clears at least one byte, as the value was cut one short of the size, and that byte ends the
    // string. The whole of kDefinitionPathSize is written, so `path` must point to that much room.
    std::memset(path + length, 0, static_cast<size_t>(kDefinitionPathSize - length));
}

// A quoted number has a marker (a zero byte) before its colon, and does not parse.
bool StatementValues::Number(int32* value) const {
    // Just the part before the first colon is parsed, so `12:abc` gives 12.
    int32 length = 0;
    while (length < fToken->length && fToken->bytes[length] != ':')
        ++length;
    // Also keeps the length within the int16 that TLWParseLong is given.
    if (length > kLongestNumber)
        return false;
    return TLWParseLong(fToken->bytes, static_cast<int16>(length), value) == 0;
}

// Compares the decoded text without regard to case, so a quoted word matches as well as a bare
// one.
bool StatementValues::IsWord(const char* word) const {
    Str255 text;
    Text(text, sizeof(Str255));
    return TLWCompareCStringToPStringNoCase(word, text) == 0;
}

// Pops the text, then the flag that was written before it. With no value both stay as they are;
// with the text alone the flag becomes 1; with both, it is 1 if the flag value is true and 0
// otherwise.
void ReadFlaggedText(StatementValues& values, uint8* flag, StringPtr text, int32 textSize) {
    if (!values.Next())
        return;
    values.Text(text, textSize);
    *flag = !values.Next() || values.IsTrue() ? 1 : 0;
}

// Compares the stored bytes as they are, quote markers included, whereas IsWord compares decoded
// text.
bool TokenIsKeyword(const DefinitionToken* keyword, const char* name) {
    const auto length = static_cast<int32>(std::strlen(name));
    return TLWCompareText(0, keyword->bytes, keyword->length, name, length) == 0;
}

// ---- lexer and reader ----

OSErr ParseDefinitionStatements(const uint8* chunk, int32 length, int32* position, RecordDefinitionSet* set,
                                DefinitionTokenState* state, uint8* done, uint8* signatureSeen,
                                OSErr status) {
    if (status != noErr)
        return status;
    gDefinitionReading.set = set;
    while (*position < length) {
        const uint8 byte = chunk[(*position)++];
        const bool escaped = state->escape != 0;
        // A backslash acts on the one byte after it. Clearing the mark here, before the byte is
        // looked at, ends it whatever that byte is; the backslash branch sets it anew.
        state->escape = 0;
        const bool afterCr = state->afterCr != 0;
        // Lets CR LF count as one line break, even when the two bytes fall into different chunks.
        state->afterCr = byte == '\r' ? 1 : 0;
        if (IsDefinitionSeparator(byte)) {
            // Inside quotes a separator, ";" included, is an ordinary byte of the value.
            if (state->quoted) {
                NoteValueByte(state);
                status = AddTokenByte(state, byte);
            } else {
                const bool ending = state->length > 0;
                // Has to be checked before FinishToken empties the buffer. When the separator
                // finishes no token, the candidate stays, so blanks between a keyword and its line
                // end do not hide the missing ";".
                if (ending && IsStatementKeyword(state->buffer, state->length))
                    CopyWord(state->buffer, state->length, gKeywordCandidate);
                else if (ending)
                    gKeywordCandidate[0] = 0;
                status = FinishToken(state);
                if (status == noErr && byte == ';') {
                    gKeywordCandidate[0] = 0;
                    state->keywordEndsLine = 0;
                    status = EndStatement(state);
                }
            }
        } else if (byte == '\r' || byte == '\n') {
            // Line breaks never belong to a value.
            if (byte == '\r' || !afterCr) {
                // The line is examined before the count goes up, so the remembered keyword keeps
                // the line it stood on. A break does not finish a token either: bytes on the next
                // line join the one being collected.
                NoteLineEnd(state);
                ++state->line;
            }
        } else if (byte == '"' || byte == '\'') {
            NoteValueByte(state);
            if (escaped) {
                status = AddTokenByte(state, byte);
            } else {
                // Both kinds of quote switch the same flag, so either one ends a quoted part. A
                // quote character that belongs to the value has to be written with a backslash.
                state->quoted = !state->quoted;
                if (state->quoted)
                    state->quoteLine = state->line;
                // Stored at both the opening and the closing quote, so later code can tell `"65"`
                // from `65`. ParseFieldNameItem depends on that.
                status = AddTokenPair(state, kTokenQuoteMarker);
            }
        } else if (byte == 0) {
            // Only an escaped NUL is a byte of the value. Older writers put a bare one wherever a value
            // had held a quote marker, so these are dropped, which also brings such values back to
            // what they were.
            if (escaped) {
                NoteValueByte(state);
                status = AddTokenPair(state, kTokenNulByte);
            }
        } else if (byte == '\\') {
            NoteValueByte(state);
            // Two backslashes give one. Before an ordinary character the backslash simply
            // disappears, so `\n` is stored as n.
            if (escaped)
                status = AddTokenByte(state, byte);
            else
                state->escape = 1;
        } else {
            NoteValueByte(state);
            status = AddTokenByte(state, byte);
        }
        if (status != noErr)
            break;
    }
    if (signatureSeen)
        *signatureSeen = gDefinitionReading.signatureSeen;
    if (done)
        *done = *position >= length ? 1 : 0;
    return status;
}

// Frees the tokens and the buffer and zeroes the rest, which leaves the state ready for another
// text.
void ResetDefinitionTokenState(DefinitionTokenState* state) {
    if (!state)
        return;
    DiscardTokens(state);
    TLWDisposePtr(state->buffer);
    TLWZeroBytes(state, sizeof(DefinitionTokenState));
}

namespace {
// Takes up to `room` bytes of input: from the file, or from the handle past what was taken already.
OSErr FillChunk(int16 fileRef, Handle handle, int32* handleOffset, uint8* chunk, int32 room, int32* got) {
    *got = 0;
    // An open file takes precedence over the handle. With neither, *got stays 0, which the caller
    // takes as the end of the text.
    if (fileRef > 0) {
        int32 count = room;
        int16 error = 0;
        if (TLWReadFile(fileRef, chunk, &count, &error, noErr) != noErr)
            return kDefinitionReadErr;
        *got = count;
        return noErr;
    }
    if (handle && *handle) {
        const int32 available = static_cast<int32>(TLWGetHandleSize(handle)) - *handleOffset;
        *got = available < room ? available : room;
        std::memcpy(chunk, *handle + *handleOffset, static_cast<size_t>(*got));
        *handleOffset += *got;
    }
    return noErr;
}

// The handle gives up what was read from its front.
void ConsumeHandleFront(Handle handle, int32 count) {
    if (!handle || !*handle || count <= 0)
        return;
    const int32 remaining = static_cast<int32>(TLWGetHandleSize(handle)) - count;
    // The two ranges may overlap, hence memmove. The bytes have to move down before the handle
    // shrinks, or the tail would be cut off.
    std::memmove(*handle, *handle + count, static_cast<size_t>(remaining));
    TLWSetHandleSize(handle, static_cast<uint32>(remaining));
}
} // namespace

namespace {
// What the text left open at its end.
void NoteTextEnd(const DefinitionTokenState* state) {
    // Checked first, because an open quote takes in all separators after it and so explains
    // whatever else was left over.
    if (state->quoted) {
        NoteProblem(kDefinitionOpenQuote, state->quoteLine, "");
        return;
    }
    char word[sizeof gProblem.word] = {};
    // Names the last thing read: the token still being collected, or else the last finished value.
    // When both are missing, the text ended after a complete statement and nothing is noted.
    if (state->length > 0)
        CopyWord(state->buffer, state->length, word);
    else if (state->stack)
        CopyWord(state->stack->bytes, state->stack->length, word);
    else
        return;
    NoteProblem(kDefinitionCutStatement, state->tokenLine, word);
}
} // namespace

OSErr ReadDefinitionsStream(int16 fileRef, Handle handle, RecordDefinitionSet* set,
                            DefinitionTokenState* state, OSErr status) {
    if (status != noErr)
        return status;
    gDefinitionReading = DefinitionReadingState{};
    gDefinitionReading.set = set;
    gProblem = DefinitionTextProblem{};
    gKeywordCandidate[0] = 0;
    uint8 chunk[kDefinitionChunkSize];
    // `total` stops the signature check from waiting beyond the first chunk, and `handleOffset` is
    // how much has been taken from the handle.
    int32 total = 0, handleOffset = 0;
    for (;;) {
        int32 got = 0;
        status = FillChunk(fileRef, handle, &handleOffset, chunk, kDefinitionChunkSize, &got);
        if (status != noErr)
            break;
        total += got;
        // A short chunk marks the end. A text that fills its chunks exactly therefore needs one
        // more round with 0 bytes, which parses nothing and reports done.
        const bool ended = got < kDefinitionChunkSize;
        int32 position = 0;
        uint8 done = 0, signatureSeen = 0;
        status = ParseDefinitionStatements(chunk, got, &position, set, state, &done, &signatureSeen, noErr);
        if (status != noErr)
            break;
        // The first signature statement must end within the first chunk of the text.
        if (!signatureSeen && (total >= kDefinitionChunkSize || ended)) {
            status = kDefinitionNoSignatureErr;
            break;
        }
        if (ended && done) {
            // Leaves `status` at noErr: a text cut off in the middle still counts as read, and the
            // caller learns of it from LastDefinitionTextProblem.
            NoteTextEnd(state);
            break;
        }
    }
    // Happens after an error as well, so the handle loses what was taken from it even if the
    // reading failed. For a file the offset is still 0 and nothing is done.
    ConsumeHandleFront(handle, handleOffset);
    ResetDefinitionTokenState(state);
    // Must come before the state is cleared, as the last extraction record is reached through it.
    EndExtractionRecord();
    gDefinitionReading = DefinitionReadingState{};
    return status;
}

// ---- multi-part values ----

OSErr ParseFieldNameItem(RecordDefinition* definition, const DefinitionToken* item, OSErr status) {
    if (status != noErr)
        return status;
    const auto bytes = reinterpret_cast<const uint8*>(item->bytes);
    int32 colon = 0;
    while (colon < item->length && bytes[colon] != ':')
        ++colon;
    int32 number = 0;
    if (colon > kLongestNumber || TLWParseLong(bytes, static_cast<int16>(colon), &number) != 0)
        return noErr;
    // The name ends at the next colon outside quotes, so a quoted name may hold colons.
    const int32 nameStart = colon < item->length ? colon + 1 : item->length;
    int32 nameEnd = nameStart;
    bool quoted = false, hasMarker = false;
    while (nameEnd < item->length && (quoted || bytes[nameEnd] != ':')) {
        if (bytes[nameEnd] == kTokenPairLead) {
            if (nameEnd + 1 < item->length && bytes[nameEnd + 1] == kTokenQuoteMarker) {
                quoted = !quoted;
                hasMarker = true;
            }
            // Together with the step below this passes both bytes of a pair, so the second is
            // never mistaken for a colon.
            ++nameEnd;
        }
        ++nameEnd;
    }
    // A pair cut off at the end of the item would carry nameEnd one byte too far.
    if (nameEnd > item->length)
        nameEnd = item->length;
    uint8 text[255];
    const int32 length = TokenText(bytes + nameStart, nameEnd - nameStart, text, sizeof text);
    Str31 name = {};
    int32 code = 0;
    // A bare number from 0 to 255 is a character code, so `3:65` names field 3 "A". `3:"65"` has a
    // quote marker and keeps the text 65, and `3:300` is out of range and stays the text 300.
    if (!hasMarker && length > 0 && length <= kLongestNumber &&
        TLWParseLong(text, static_cast<int16>(length), &code) == 0 && code >= 0 && code <= 255) {
        name[0] = 1;
        name[1] = static_cast<uint8>(code);
    } else {
        const int32 kept = length < 31 ? length : 31;
        name[0] = static_cast<uint8>(kept);
        std::memcpy(name + 1, text, static_cast<size_t>(kept));
    }
    InsertFieldNameEntry(definition, static_cast<int16>(number), name);
    return noErr;
}

// Works in two passes: the first checks and counts the digits, the second converts them. *blob is
// replaced at the very end, so a bad value or a failed allocation leaves the old block in place.
OSErr DecodeHexBlob(RecordDefinitionSet* set, const DefinitionToken* value, Ptr* blob, OSErr status) {
    if (status != noErr)
        return status;
    // Quote markers and NUL bytes (the pairs that start with a zero byte) are skipped like blanks.
    int32 digits = 0;
    for (int32 i = 0; i < value->length; ++i) {
        const uint8 byte = static_cast<uint8>(value->bytes[i]);
        if (byte == kTokenPairLead)
            ++i;
        else if (std::isxdigit(byte))
            ++digits;
        else if (byte != '\t' && byte != '\n' && byte != '\r' && byte != ' ')
            return kRuleSetBlobByteErr;
    }
    // Two digits make one byte, so an odd count means that one is missing.
    if (digits % 2 != 0)
        return kRuleSetBlobOddErr;
    Ptr decoded = TLWPoolNewPtr(digits / 2, &set->pool);
    if (!decoded)
        return kRuleSetBlobMemoryErr;
    int32 count = 0;
    for (int32 i = 0; i < value->length; ++i) {
        const uint8 byte = static_cast<uint8>(value->bytes[i]);
        if (byte == kTokenPairLead) {
            ++i;
            continue;
        }
        if (!std::isxdigit(byte))
            continue;
        // Setting bit 0x20 turns capitals into small letters: F is 0x46, becomes 0x66, and 0x66 -
        // 0x61 + 10 gives 15.
        const uint8 nibble = static_cast<uint8>(byte <= '9' ? byte - '0' : (byte | 0x20) - 'a' + 10);
        // The even digit sets the upper half and clears the lower, and the odd one fills that in:
        // for 4F the byte is first 0x40, then 0x4F.
        if (count % 2 == 0)
            decoded[count / 2] = static_cast<char>(nibble << 4);
        else
            decoded[count / 2] = static_cast<char>(decoded[count / 2] | nibble);
        ++count;
    }
    TLWPoolDisposePtr(*blob, &set->pool);
    *blob = decoded;
    return noErr;
}
