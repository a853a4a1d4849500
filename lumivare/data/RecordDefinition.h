// The record definition model: definition sets and their rings of definitions, the fixed
// `RecordDefinition` image, its sub-records (search criteria, extraction records, style records), the
// request blocks of the editing operations, and the lookups every other part of the engine uses.
//
// Every routine that takes a status follows the chained convention: a non-zero incoming status is
// returned at once, nothing done.
#pragma once

#include "portability/TLWPascalStrings.h"
#include "portability/TLWTypes.h"

#include <cstddef>

// A Pascal string in a 32-byte field: a length byte and at most 31 bytes.
using Str31 = unsigned char[32];

constexpr int32 kDefinitionPathSize = 1024; // NUL-terminated UTF-8, at most 1023 bytes
constexpr int32 kMaxFieldNames = 1500;
constexpr int32 kMaxSearchCriteria = 500;
constexpr int32 kMaxExtractionRecords = 1500;
constexpr int32 kMaxStyleRecords = 100;
constexpr int32 kFieldSearchSlots = 3;
constexpr int32 kStyleParts = 3;

// Status codes of the model and of the definition text.
constexpr OSErr kDefinitionSetMemoryErr = 38;
constexpr OSErr kDefinitionReadErr = 39;
constexpr OSErr kDefinitionTokenNodeErr = 40;
constexpr OSErr kDefinitionMemoryErr = 41;
constexpr OSErr kDefinitionSignatureMemoryErr = 42;
constexpr OSErr kSearchCriteriaMemoryErr = 43;
constexpr OSErr kExtractionRecordMemoryErr = 44;
constexpr OSErr kDefinitionWriteErr = 47;
constexpr OSErr kStyleRecordMemoryErr = 98;
constexpr OSErr kDefinitionNoSignatureErr = 108;
constexpr OSErr kDefinitionHandleGrowErr = 135;
constexpr OSErr kDefinitionValueTooLongErr = 136;
constexpr OSErr kRuleSetBlobMemoryErr = 313;
constexpr OSErr kRuleSetBlobByteErr = 314;
constexpr OSErr kRuleSetBlobOddErr = 315;
constexpr OSErr kRuleSetCopyMemoryErr = 316;
constexpr OSErr kRuleSetEmptyBlockErr = 317;
constexpr OSErr kDefinitionTokenMemoryErr = 318;

static_assert(sizeof(void*) == 8, "reference slots of the definition image are 8 bytes");

// A flag (0 or 1) and its text.
struct FlaggedStr31 {
    uint8 on;
    Str31 text;
};
static_assert(sizeof(FlaggedStr31) == 33);

struct FlaggedStr255 {
    uint8 on;
    Str255 text;
};
static_assert(sizeof(FlaggedStr255) == 257);

// One field of the field table; an entry with an empty name is unused.
struct FieldNameEntry {
    int16 number; // the field's position in a data record, from 1
    Str31 name;
};
static_assert(sizeof(FieldNameEntry) == 34);
static_assert(offsetof(FieldNameEntry, name) == 2);

struct PictureSearchEntry {
    uint8 enable;
    char searchPath[kDefinitionPathSize];
    uint8 subDirs;
};
static_assert(sizeof(PictureSearchEntry) == 1026);
static_assert(offsetof(PictureSearchEntry, subDirs) == 1025);

struct FieldSearch {
    uint8 enable;
    Str31 field;
    Str31 string;
};
static_assert(sizeof(FieldSearch) == 65);

struct SearchCriteria {
    Str31 name;
    FlaggedStr31 prefix;
    FlaggedStr31 suffix;
    FieldSearch fieldSearch[kFieldSearchSlots];
    FlaggedStr255 sqlFragment;
    FlaggedStr255 reqFragment;
    uint8 reserved1;
    int16 context; // 0 none, 1 and, 2 or
    uint8 caseSense;
    uint8 reserved2;
};
static_assert(sizeof(SearchCriteria) == 812);
static_assert(offsetof(SearchCriteria, prefix) == 32);
static_assert(offsetof(SearchCriteria, suffix) == 65);
static_assert(offsetof(SearchCriteria, fieldSearch) == 98);
static_assert(offsetof(SearchCriteria, sqlFragment) == 293);
static_assert(offsetof(SearchCriteria, reqFragment) == 550);
static_assert(offsetof(SearchCriteria, context) == 808);
static_assert(offsetof(SearchCriteria, caseSense) == 810);

// The user's "Variable Link".
struct ExtractionRecord {
    Str31 name;
    uint8 useColorAttr;
    uint8 reserved1;
    int16 colorAttr[3];
    Str31 field;
    FlaggedStr255 sqlFragment;
    FlaggedStr255 reqFragment;
    uint8 locked;
    uint8 associateMe;
    uint8 shared;
    uint8 mailMerge;
    uint8 ignoreLink;
    uint8 reserved2;
    int16 type; // 0 text, 1 picture, 2 article, 3 group picture
    int16 pdfExportType;
    Str255 notes;
    int16 nodata;
    Str31 nodatastring;
    int16 deleteline;
    FlaggedStr255 prefix;
    FlaggedStr255 suffix;
    int16 magicKey[3];
    Str255 magicKeyText;
    int16 missingasset;
    char missingassetstring[kDefinitionPathSize];
    int16 importFilter; // 4 is tagged text
    int16 articleImportFilter;
    uint8 resetStyles;
    uint8 isafile;
    Str31 dataFunction;
    int16 dataFunctionNumber;
    Str31 dataFormat;
    uint8 dataFormatOn;
    uint8 reserved3;
    int16 dataFormatNumber;
    int16 picturePosition;
    int16 hAlign;
    int16 vAlign;
    int16 pictureBoxAction;
    uint8 addPicBoxToGroup;
    uint8 reserved4;
    int16 importPosition;
};
static_assert(sizeof(ExtractionRecord) == 2778);
static_assert(offsetof(ExtractionRecord, colorAttr) == 34);
static_assert(offsetof(ExtractionRecord, field) == 40);
static_assert(offsetof(ExtractionRecord, sqlFragment) == 72);
static_assert(offsetof(ExtractionRecord, reqFragment) == 329);
static_assert(offsetof(ExtractionRecord, locked) == 586);
static_assert(offsetof(ExtractionRecord, type) == 592);
static_assert(offsetof(ExtractionRecord, notes) == 596);
static_assert(offsetof(ExtractionRecord, nodata) == 852);
static_assert(offsetof(ExtractionRecord, nodatastring) == 854);
static_assert(offsetof(ExtractionRecord, deleteline) == 886);
static_assert(offsetof(ExtractionRecord, prefix) == 888);
static_assert(offsetof(ExtractionRecord, suffix) == 1145);
static_assert(offsetof(ExtractionRecord, magicKey) == 1402);
static_assert(offsetof(ExtractionRecord, magicKeyText) == 1408);
static_assert(offsetof(ExtractionRecord, missingasset) == 1664);
static_assert(offsetof(ExtractionRecord, missingassetstring) == 1666);
static_assert(offsetof(ExtractionRecord, importFilter) == 2690);
static_assert(offsetof(ExtractionRecord, resetStyles) == 2694);
static_assert(offsetof(ExtractionRecord, dataFunction) == 2696);
static_assert(offsetof(ExtractionRecord, dataFunctionNumber) == 2728);
static_assert(offsetof(ExtractionRecord, dataFormat) == 2730);
static_assert(offsetof(ExtractionRecord, dataFormatOn) == 2762);
static_assert(offsetof(ExtractionRecord, dataFormatNumber) == 2764);
static_assert(offsetof(ExtractionRecord, picturePosition) == 2766);
static_assert(offsetof(ExtractionRecord, addPicBoxToGroup) == 2774);
static_assert(offsetof(ExtractionRecord, importPosition) == 2776);

constexpr int16 kImportFilterTaggedText = 4;

struct PriceSettings {
    int16 format; // 0 none, 1 dollars, 2 cents, 3 all
    int16 useRadix;
    uint8 underline;
    uint8 specialCents;
    uint8 reserved1[2];
    int32 specialCentsValue[2];
    uint8 kernCents;
    uint8 reserved2[3];
    int32 kernCentsValue;
    Str255 xpressTagString;
};
static_assert(sizeof(PriceSettings) == 280);
static_assert(offsetof(PriceSettings, specialCentsValue) == 8);
static_assert(offsetof(PriceSettings, kernCents) == 16);
static_assert(offsetof(PriceSettings, kernCentsValue) == 20);
static_assert(offsetof(PriceSettings, xpressTagString) == 24);

struct CurrencySettings {
    uint8 enable;
    Str255 string;
    uint8 insAfter;
    uint8 superior;
    uint8 sizeSymbol;
    int32 sizeSymbolValue[2]; // [0] the first (16.16 scale, 65536 by default), [1] the second
    uint8 kernSymbol;
    uint8 reserved[3];
    int32 kernSymbolValue;
};
static_assert(sizeof(CurrencySettings) == 276);
static_assert(offsetof(CurrencySettings, insAfter) == 257);
static_assert(offsetof(CurrencySettings, sizeSymbol) == 259);
static_assert(offsetof(CurrencySettings, sizeSymbolValue) == 260);
static_assert(offsetof(CurrencySettings, kernSymbol) == 268);
static_assert(offsetof(CurrencySettings, kernSymbolValue) == 272);

struct StylePart {
    PriceSettings price;
    CurrencySettings currency;
};
static_assert(sizeof(StylePart) == 556);

// The user's "Price Style".
struct StyleRecord {
    Str31 name;
    uint8 checkPrice;
    uint8 reserved[3];
    StylePart part[kStyleParts];
};
static_assert(sizeof(StyleRecord) == 1704);
static_assert(offsetof(StyleRecord, part) == 36);

// Every field of a definition before its sub-record tables: the part a `DefinitionUpdateRecord`
// carries. Reference slots hold in-memory references.
struct DefinitionFixedPart {
    StringPtr signature; // a Pascal string in the set's pool, or null
    int32 lastUpdate;
    char databasePath[kDefinitionPathSize];     // the index ("database") file
    char databaseFullPath[kDefinitionPathSize]; // the data file
    Str255 odbcDataSourceName;
    Str255 odbcUserId;
    Str255 odbcPassword;
    Str255 httpDataSourceName;
    Str255 httpUserId;
    Str255 httpPassword;
    Str31 name;
    FieldNameEntry fieldName[kMaxFieldNames];
    Str31 keyField;
    uint8 useKeyfieldCase;
    uint8 reserved1;
    int16 dataAccessMode; // 0 delimited file, 1 ODBC, 2 HTTP
    int16 dataType;       // 0 platform text, 1 UTF-8, 2 detect
    int16 fileType;       // 0 tab, 1 comma, 2 space, 3 semicolon, 4 caret, 5 fDelimiter
    Str31 fDelimiter;
    FlaggedStr31 textQualifier;
    FlaggedStr31 vtTranslation;
    FlaggedStr255 transTableImport;
    FlaggedStr255 transTableExport;
    FlaggedStr31 bsrSetFirst;
    FlaggedStr31 bsrSetSecond;
    FlaggedStr31 ruleSet;
    uint8 reserved2[5];
    // In a definition: a pool block of the serialised rule set (its size is the block size). In a
    // `DefinitionUpdateRecord`: the caller's holder of such a block, or null.
    Ptr ruleSetData2;
    int16 osType; // record delimiter: 0 CR, 1 CRLF, 2 LF, 3 detect
    FlaggedStr255 sqlPrologue;
    FlaggedStr255 sqlEpilogue;
    FlaggedStr255 sqlRowCount;
    FlaggedStr255 reqPrologue;
    FlaggedStr255 reqEpilogue;
    FlaggedStr255 reqRowCount;
    PictureSearchEntry pictureSearch;
    uint8 reserved3[6];
};
static_assert(sizeof(DefinitionFixedPart) == 57968);
static_assert(offsetof(DefinitionFixedPart, signature) == 0);
static_assert(offsetof(DefinitionFixedPart, lastUpdate) == 8);
static_assert(offsetof(DefinitionFixedPart, databasePath) == 12);
static_assert(offsetof(DefinitionFixedPart, databaseFullPath) == 1036);
static_assert(offsetof(DefinitionFixedPart, odbcDataSourceName) == 2060);
static_assert(offsetof(DefinitionFixedPart, odbcUserId) == 2316);
static_assert(offsetof(DefinitionFixedPart, odbcPassword) == 2572);
static_assert(offsetof(DefinitionFixedPart, httpDataSourceName) == 2828);
static_assert(offsetof(DefinitionFixedPart, httpUserId) == 3084);
static_assert(offsetof(DefinitionFixedPart, httpPassword) == 3340);
static_assert(offsetof(DefinitionFixedPart, name) == 3596);
static_assert(offsetof(DefinitionFixedPart, fieldName) == 3628);
static_assert(offsetof(DefinitionFixedPart, keyField) == 54628);
static_assert(offsetof(DefinitionFixedPart, useKeyfieldCase) == 54660);
static_assert(offsetof(DefinitionFixedPart, dataAccessMode) == 54662);
static_assert(offsetof(DefinitionFixedPart, dataType) == 54664);
static_assert(offsetof(DefinitionFixedPart, fileType) == 54666);
static_assert(offsetof(DefinitionFixedPart, fDelimiter) == 54668);
static_assert(offsetof(DefinitionFixedPart, textQualifier) == 54700);
static_assert(offsetof(DefinitionFixedPart, vtTranslation) == 54733);
static_assert(offsetof(DefinitionFixedPart, transTableImport) == 54766);
static_assert(offsetof(DefinitionFixedPart, transTableExport) == 55023);
static_assert(offsetof(DefinitionFixedPart, bsrSetFirst) == 55280);
static_assert(offsetof(DefinitionFixedPart, bsrSetSecond) == 55313);
static_assert(offsetof(DefinitionFixedPart, ruleSet) == 55346);
static_assert(offsetof(DefinitionFixedPart, reserved2) == 55379);
static_assert(offsetof(DefinitionFixedPart, ruleSetData2) == 55384);
static_assert(offsetof(DefinitionFixedPart, osType) == 55392);
static_assert(offsetof(DefinitionFixedPart, sqlPrologue) == 55394);
static_assert(offsetof(DefinitionFixedPart, sqlEpilogue) == 55651);
static_assert(offsetof(DefinitionFixedPart, sqlRowCount) == 55908);
static_assert(offsetof(DefinitionFixedPart, reqPrologue) == 56165);
static_assert(offsetof(DefinitionFixedPart, reqEpilogue) == 56422);
static_assert(offsetof(DefinitionFixedPart, reqRowCount) == 56679);
static_assert(offsetof(DefinitionFixedPart, pictureSearch) == 56936);
static_assert(offsetof(DefinitionFixedPart, reserved3) == 57962);

// One data layout: the fixed part, the three sub-record tables (filled from slot 0 without gaps; the
// first null slot ends a table) and the older form of the rule set. Index files store this image
// byte for byte (little-endian) through PackRecordDefinitionImage.
struct RecordDefinition {
    DefinitionFixedPart fixed;
    SearchCriteria* searchCriteria[kMaxSearchCriteria];
    ExtractionRecord* extractionRecords[kMaxExtractionRecords];
    StyleRecord* styleRecords[kMaxStyleRecords];
    Ptr ruleSetData; // a pool block, or null
};
constexpr int32 kRecordDefinitionImageSize = 74776;
static_assert(sizeof(RecordDefinition) == kRecordDefinitionImageSize);
static_assert(offsetof(RecordDefinition, searchCriteria) == 57968);
static_assert(offsetof(RecordDefinition, extractionRecords) == 61968);
static_assert(offsetof(RecordDefinition, styleRecords) == 73968);
static_assert(offsetof(RecordDefinition, ruleSetData) == 74768);

// Request blocks of the editing operations: a name, a full copy of the record, the operation and the
// result.
constexpr int16 kRequestGet = 1;
constexpr int16 kRequestStore = 2;
constexpr int16 kRequestDelete = 3;
constexpr int16 kRequestStoreAsNew = 4; // definitions only

struct SearchCriteriaRequest {
    Str31 name;
    SearchCriteria record;
    int16 operation;
    int16 result;
};
static_assert(sizeof(SearchCriteriaRequest) == 848);
static_assert(offsetof(SearchCriteriaRequest, operation) == 844);

struct ExtractionRecordRequest {
    Str31 name;
    ExtractionRecord record;
    int16 operation;
    int16 result;
};
static_assert(sizeof(ExtractionRecordRequest) == 2814);
static_assert(offsetof(ExtractionRecordRequest, operation) == 2810);

struct StyleRecordRequest {
    Str31 name;
    StyleRecord record;
    int16 operation;
    int16 result;
};
static_assert(sizeof(StyleRecordRequest) == 1740);
static_assert(offsetof(StyleRecordRequest, operation) == 1736);

struct DefinitionUpdateRecord {
    Str31 name;
    DefinitionFixedPart definition;
    int16 operation;
    int16 result;
    uint8 reserved[4];
};
static_assert(sizeof(DefinitionUpdateRecord) == 58008);
static_assert(offsetof(DefinitionUpdateRecord, definition) == 32);
static_assert(offsetof(DefinitionUpdateRecord, operation) == 58000);
static_assert(offsetof(DefinitionUpdateRecord, result) == 58002);

// A definition in its set's ring (circular, doubly linked, ascending by name; the head has the
// smallest name).
struct DefinitionNode {
    DefinitionNode* next;
    DefinitionNode* previous;
    ConstStringPtr name; // the definition's own name field
    RecordDefinition definition;
};

// What one record-definitions file or one document copy holds. Everything the set holds lives in its
// pool; the set itself does not.
struct RecordDefinitionSet {
    RecordDefinitionSet* next;
    RecordDefinitionSet* previous;
    StringPtr name; // a Pascal string in the pool
    Ptr pool;
    char path[kDefinitionPathSize];
    uint8 changed;
    DefinitionNode* definitions; // null when empty
};

// The process-wide ring of definition sets (in practice one set: the current set).
extern RecordDefinitionSet* gDefinitionSets;

// Inserts the node before the first node whose name is greater (bytewise), so equal names keep their
// arrival order; returns the new head. Works on any ring of nodes with next, previous and name.
template <typename Node> Node* InsertNodeByName(Node* head, Node* node) {
    if (!head) {
        node->next = node->previous = node;
        return node;
    }
    Node* before = head;
    do {
        if (TLWComparePStrings(before->name, node->name) > 0)
            break;
        before = before->next;
    } while (before != head);
    const bool newHead = before == head && TLWComparePStrings(head->name, node->name) > 0;
    node->next = before;
    node->previous = before->previous;
    before->previous->next = node;
    before->previous = node;
    return newHead ? node : head;
}

OSErr NewDefinitionSet(ConstStringPtr name, RecordDefinitionSet** ring, RecordDefinitionSet** set,
                       OSErr status);
void DisposeDefinitionSet(RecordDefinitionSet* set, RecordDefinitionSet** ring);
void DisposeDefinitionRing(RecordDefinitionSet** ring);
// Disposes every set of gDefinitionSets (shutdown).
OSErr DisposeAllDefinitionSets(OSErr status);

// A new definition with the defaults, the name and a pool copy of the signature (none for null), and
// one record of each non-empty record name; linked into the set by name.
OSErr CreateRecordDefinition(RecordDefinitionSet* set, ConstStringPtr name, ConstStringPtr signature,
                             ConstStringPtr searchCriteriaName, ConstStringPtr extractionRecordName,
                             ConstStringPtr styleRecordName, DefinitionNode** node, OSErr status);
// A deep copy of the source under the name and signature, linked into the set by name.
OSErr CopyDefinitionIntoSet(RecordDefinitionSet* set, const DefinitionNode* source, ConstStringPtr name,
                            ConstStringPtr signature, DefinitionNode** node, OSErr status);
// Frees the definition with all it holds and unlinks its node; a null node does nothing.
void DeleteDefinitionNode(RecordDefinitionSet* set, DefinitionNode* node);
// The node that holds the definition.
DefinitionNode* DefinitionNodeOf(RecordDefinition* definition);

// Ring lookups: null (with status 0) when nothing matches.
OSErr GetDefinitionByIndex(DefinitionNode* head, int32 n, RecordDefinition** definition, OSErr status);
OSErr FindDefinitionInRing(DefinitionNode* head, ConstStringPtr name, RecordDefinition** definition,
                           OSErr status);
OSErr FindDefinitionNode(DefinitionNode* head, ConstStringPtr name, DefinitionNode** node, OSErr status);
OSErr GetDefinitionIndexInRing(DefinitionNode* head, const RecordDefinition* definition, int32* index,
                               OSErr status);

// Table lookups.
OSErr GetSearchCriteriaByIndex(const RecordDefinition* definition, int32 index, SearchCriteria** record,
                               OSErr status);
OSErr FindSearchCriteriaByName(const RecordDefinition* definition, ConstStringPtr name,
                               SearchCriteria** record, uint8* named, OSErr status);
OSErr GetSearchCriteriaIndex(const RecordDefinition* definition, const SearchCriteria* record, int32* index,
                             OSErr status);
OSErr GetExtractionRecordByIndex(const RecordDefinition* definition, int32 index, ExtractionRecord** record,
                                 OSErr status);
OSErr FindExtractionRecordByName(const RecordDefinition* definition, ConstStringPtr name,
                                 ExtractionRecord** record, OSErr status);
OSErr GetExtractionRecordIndex(const RecordDefinition* definition, const ExtractionRecord* record,
                               int32* index, OSErr status);
OSErr GetStyleRecordByIndex(const RecordDefinition* definition, int32 index, StyleRecord** record,
                            OSErr status);
OSErr FindStyleRecordByName(const RecordDefinition* definition, ConstStringPtr name, StyleRecord** record,
                            OSErr status);

// Counts of used slots (up to the first null slot).
int32 CountSearchCriteria(const RecordDefinition* definition);
int32 CountExtractionRecords(const RecordDefinition* definition);
int32 CountStyleRecords(const RecordDefinition* definition);

// New sub-records in the set's pool, named (cut to 31 bytes) and given the record's defaults: search
// criteria and extraction records all zero, style records with the currency-part defaults and
// `checkPrice` 0. Null when the pool cannot allocate.
SearchCriteria* NewSearchCriteria(RecordDefinitionSet* set, ConstStringPtr name);
ExtractionRecord* NewExtractionRecord(RecordDefinitionSet* set, ConstStringPtr name);
StyleRecord* NewStyleRecord(RecordDefinitionSet* set, ConstStringPtr name);
// Puts a record into its table in ascending bytewise name order after equal names, moving later
// references up. False (nothing changed) when the table is full.
bool InsertSearchCriteriaByName(RecordDefinition* definition, SearchCriteria* record);
bool InsertExtractionRecordByName(RecordDefinition* definition, ExtractionRecord* record);
bool InsertStyleRecordByName(RecordDefinition* definition, StyleRecord* record);
// Puts a field into the field table in ascending bytewise name order after equal names. False when
// the table holds 1500 entries or the name is empty.
bool InsertFieldNameEntry(RecordDefinition* definition, int16 number, ConstStringPtr name);

// The size of a rule-set blob (a pool block); 0 for null.
int32 RuleSetBlobSize(Ptr blob);
// Replaces *slot with a pool copy of `size` bytes; the old block is freed. False (nothing changed)
// when the copy cannot be allocated.
bool ReplaceRuleSetBlob(RecordDefinitionSet* set, Ptr* slot, const void* bytes, int32 size);

// Copies a Pascal string into a field of fieldSize bytes (length byte included), cut to fit; the rest
// of the field is zeroed, so that stored images hold no stale bytes.
void CopyPStringToField(StringPtr field, ConstStringPtr text, int32 fieldSize);

// The binding image of index files: every field little-endian, reference slots written as zero and
// read back as null.
void PackRecordDefinitionImage(const RecordDefinition* definition, uint8* image);
void UnpackRecordDefinitionImage(const uint8* image, RecordDefinition* definition);
