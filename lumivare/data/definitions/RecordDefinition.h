// The record definition model: definition sets and their rings of definitions, the fixed
// `RecordDefinition` image, its sub-records (search criteria, extraction records, style records), the
// request blocks of the editing operations, and the lookups every other part of the engine uses.
//
// Every routine that takes a status follows the chained convention: a non-zero incoming status is
// returned at once, nothing done.
#pragma once

#include "portability/TLWByteOrder.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTypes.h"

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
TLW_PIN(FlaggedStr31, on, 0, 1);
TLW_PIN(FlaggedStr31, text, 1, 32);
static_assert(sizeof(FlaggedStr31) == 33, "a flagged Str31 is 33 bytes");

struct FlaggedStr255 {
    uint8 on;
    Str255 text;
};
TLW_PIN(FlaggedStr255, on, 0, 1);
TLW_PIN(FlaggedStr255, text, 1, 256);
static_assert(sizeof(FlaggedStr255) == 257, "a flagged Str255 is 257 bytes");

// One field of the field table; an entry with an empty name is unused.
struct FieldNameEntry {
    LEInt16 number; // the field's position in a data record, from 1
    Str31 name;
};
TLW_PIN(FieldNameEntry, number, 0, 2);
TLW_PIN(FieldNameEntry, name, 2, 32);
static_assert(sizeof(FieldNameEntry) == 34, "a field table entry is 34 bytes");

struct PictureSearchEntry {
    uint8 enable;
    char searchPath[kDefinitionPathSize];
    uint8 subDirs;
};
TLW_PIN(PictureSearchEntry, enable, 0, 1);
TLW_PIN(PictureSearchEntry, searchPath, 1, 1024);
TLW_PIN(PictureSearchEntry, subDirs, 1025, 1);
static_assert(sizeof(PictureSearchEntry) == 1026, "a picture search entry is 1026 bytes");

struct FieldSearch {
    uint8 enable;
    Str31 field;
    Str31 string;
};
TLW_PIN(FieldSearch, enable, 0, 1);
TLW_PIN(FieldSearch, field, 1, 32);
TLW_PIN(FieldSearch, string, 33, 32);
static_assert(sizeof(FieldSearch) == 65, "a field search is 65 bytes");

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
TLW_PIN(SearchCriteria, name, 0, 32);
TLW_PIN(SearchCriteria, prefix, 32, 33);
TLW_PIN(SearchCriteria, suffix, 65, 33);
TLW_PIN(SearchCriteria, fieldSearch, 98, 195);
TLW_PIN(SearchCriteria, sqlFragment, 293, 257);
TLW_PIN(SearchCriteria, reqFragment, 550, 257);
TLW_PIN(SearchCriteria, reserved1, 807, 1);
TLW_PIN(SearchCriteria, context, 808, 2);
TLW_PIN(SearchCriteria, caseSense, 810, 1);
TLW_PIN(SearchCriteria, reserved2, 811, 1);
static_assert(sizeof(SearchCriteria) == 812, "search criteria are 812 bytes");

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
TLW_PIN(ExtractionRecord, name, 0, 32);
TLW_PIN(ExtractionRecord, useColorAttr, 32, 1);
TLW_PIN(ExtractionRecord, reserved1, 33, 1);
TLW_PIN(ExtractionRecord, colorAttr, 34, 6);
TLW_PIN(ExtractionRecord, field, 40, 32);
TLW_PIN(ExtractionRecord, sqlFragment, 72, 257);
TLW_PIN(ExtractionRecord, reqFragment, 329, 257);
TLW_PIN(ExtractionRecord, locked, 586, 1);
TLW_PIN(ExtractionRecord, associateMe, 587, 1);
TLW_PIN(ExtractionRecord, shared, 588, 1);
TLW_PIN(ExtractionRecord, mailMerge, 589, 1);
TLW_PIN(ExtractionRecord, ignoreLink, 590, 1);
TLW_PIN(ExtractionRecord, reserved2, 591, 1);
TLW_PIN(ExtractionRecord, type, 592, 2);
TLW_PIN(ExtractionRecord, pdfExportType, 594, 2);
TLW_PIN(ExtractionRecord, notes, 596, 256);
TLW_PIN(ExtractionRecord, nodata, 852, 2);
TLW_PIN(ExtractionRecord, nodatastring, 854, 32);
TLW_PIN(ExtractionRecord, deleteline, 886, 2);
TLW_PIN(ExtractionRecord, prefix, 888, 257);
TLW_PIN(ExtractionRecord, suffix, 1145, 257);
TLW_PIN(ExtractionRecord, magicKey, 1402, 6);
TLW_PIN(ExtractionRecord, magicKeyText, 1408, 256);
TLW_PIN(ExtractionRecord, missingasset, 1664, 2);
TLW_PIN(ExtractionRecord, missingassetstring, 1666, 1024);
TLW_PIN(ExtractionRecord, importFilter, 2690, 2);
TLW_PIN(ExtractionRecord, articleImportFilter, 2692, 2);
TLW_PIN(ExtractionRecord, resetStyles, 2694, 1);
TLW_PIN(ExtractionRecord, isafile, 2695, 1);
TLW_PIN(ExtractionRecord, dataFunction, 2696, 32);
TLW_PIN(ExtractionRecord, dataFunctionNumber, 2728, 2);
TLW_PIN(ExtractionRecord, dataFormat, 2730, 32);
TLW_PIN(ExtractionRecord, dataFormatOn, 2762, 1);
TLW_PIN(ExtractionRecord, reserved3, 2763, 1);
TLW_PIN(ExtractionRecord, dataFormatNumber, 2764, 2);
TLW_PIN(ExtractionRecord, picturePosition, 2766, 2);
TLW_PIN(ExtractionRecord, hAlign, 2768, 2);
TLW_PIN(ExtractionRecord, vAlign, 2770, 2);
TLW_PIN(ExtractionRecord, pictureBoxAction, 2772, 2);
TLW_PIN(ExtractionRecord, addPicBoxToGroup, 2774, 1);
TLW_PIN(ExtractionRecord, reserved4, 2775, 1);
TLW_PIN(ExtractionRecord, importPosition, 2776, 2);
static_assert(sizeof(ExtractionRecord) == 2778, "an extraction record is 2778 bytes");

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
TLW_PIN(PriceSettings, format, 0, 2);
TLW_PIN(PriceSettings, useRadix, 2, 2);
TLW_PIN(PriceSettings, underline, 4, 1);
TLW_PIN(PriceSettings, specialCents, 5, 1);
TLW_PIN(PriceSettings, reserved1, 6, 2);
TLW_PIN(PriceSettings, specialCentsValue, 8, 8);
TLW_PIN(PriceSettings, kernCents, 16, 1);
TLW_PIN(PriceSettings, reserved2, 17, 3);
TLW_PIN(PriceSettings, kernCentsValue, 20, 4);
TLW_PIN(PriceSettings, xpressTagString, 24, 256);
static_assert(sizeof(PriceSettings) == 280, "price settings are 280 bytes");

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
TLW_PIN(CurrencySettings, enable, 0, 1);
TLW_PIN(CurrencySettings, string, 1, 256);
TLW_PIN(CurrencySettings, insAfter, 257, 1);
TLW_PIN(CurrencySettings, superior, 258, 1);
TLW_PIN(CurrencySettings, sizeSymbol, 259, 1);
TLW_PIN(CurrencySettings, sizeSymbolValue, 260, 8);
TLW_PIN(CurrencySettings, kernSymbol, 268, 1);
TLW_PIN(CurrencySettings, reserved, 269, 3);
TLW_PIN(CurrencySettings, kernSymbolValue, 272, 4);
static_assert(sizeof(CurrencySettings) == 276, "currency settings are 276 bytes");

struct StylePart {
    PriceSettings price;
    CurrencySettings currency;
};
TLW_PIN(StylePart, price, 0, 280);
TLW_PIN(StylePart, currency, 280, 276);
static_assert(sizeof(StylePart) == 556, "a style part is 556 bytes");

// The user's "Price Style".
struct StyleRecord {
    Str31 name;
    uint8 checkPrice;
    uint8 reserved[3];
    StylePart part[kStyleParts];
};
TLW_PIN(StyleRecord, name, 0, 32);
TLW_PIN(StyleRecord, checkPrice, 32, 1);
TLW_PIN(StyleRecord, reserved, 33, 3);
TLW_PIN(StyleRecord, part, 36, 1668);
static_assert(sizeof(StyleRecord) == 1704, "a style record is 1704 bytes");

// Every field of a definition before its sub-record tables: the part a `DefinitionUpdateRecord`
// carries. Its integers are little-endian, as index files keep them; reference slots hold in-memory
// references.
struct DefinitionFixedPart {
    StringPtr signature; // a Pascal string in the set's pool, or null
    LEInt32 lastUpdate;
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
    LEInt16 dataAccessMode; // 0 delimited file, 1 ODBC, 2 HTTP
    LEInt16 dataType;       // 0 platform text, 1 UTF-8, 2 detect
    LEInt16 fileType;       // 0 tab, 1 comma, 2 space, 3 semicolon, 4 caret, 5 fDelimiter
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
    LEInt16 osType; // record delimiter: 0 CR, 1 CRLF, 2 LF, 3 detect
    FlaggedStr255 sqlPrologue;
    FlaggedStr255 sqlEpilogue;
    FlaggedStr255 sqlRowCount;
    FlaggedStr255 reqPrologue;
    FlaggedStr255 reqEpilogue;
    FlaggedStr255 reqRowCount;
    PictureSearchEntry pictureSearch;
    uint8 reserved3[6];
};
TLW_PIN(DefinitionFixedPart, signature, 0, 8);
TLW_PIN(DefinitionFixedPart, lastUpdate, 8, 4);
TLW_PIN(DefinitionFixedPart, databasePath, 12, 1024);
TLW_PIN(DefinitionFixedPart, databaseFullPath, 1036, 1024);
TLW_PIN(DefinitionFixedPart, odbcDataSourceName, 2060, 256);
TLW_PIN(DefinitionFixedPart, odbcUserId, 2316, 256);
TLW_PIN(DefinitionFixedPart, odbcPassword, 2572, 256);
TLW_PIN(DefinitionFixedPart, httpDataSourceName, 2828, 256);
TLW_PIN(DefinitionFixedPart, httpUserId, 3084, 256);
TLW_PIN(DefinitionFixedPart, httpPassword, 3340, 256);
TLW_PIN(DefinitionFixedPart, name, 3596, 32);
TLW_PIN(DefinitionFixedPart, fieldName, 3628, 51000);
TLW_PIN(DefinitionFixedPart, keyField, 54628, 32);
TLW_PIN(DefinitionFixedPart, useKeyfieldCase, 54660, 1);
TLW_PIN(DefinitionFixedPart, reserved1, 54661, 1);
TLW_PIN(DefinitionFixedPart, dataAccessMode, 54662, 2);
TLW_PIN(DefinitionFixedPart, dataType, 54664, 2);
TLW_PIN(DefinitionFixedPart, fileType, 54666, 2);
TLW_PIN(DefinitionFixedPart, fDelimiter, 54668, 32);
TLW_PIN(DefinitionFixedPart, textQualifier, 54700, 33);
TLW_PIN(DefinitionFixedPart, vtTranslation, 54733, 33);
TLW_PIN(DefinitionFixedPart, transTableImport, 54766, 257);
TLW_PIN(DefinitionFixedPart, transTableExport, 55023, 257);
TLW_PIN(DefinitionFixedPart, bsrSetFirst, 55280, 33);
TLW_PIN(DefinitionFixedPart, bsrSetSecond, 55313, 33);
TLW_PIN(DefinitionFixedPart, ruleSet, 55346, 33);
TLW_PIN(DefinitionFixedPart, reserved2, 55379, 5);
TLW_PIN(DefinitionFixedPart, ruleSetData2, 55384, 8);
TLW_PIN(DefinitionFixedPart, osType, 55392, 2);
TLW_PIN(DefinitionFixedPart, sqlPrologue, 55394, 257);
TLW_PIN(DefinitionFixedPart, sqlEpilogue, 55651, 257);
TLW_PIN(DefinitionFixedPart, sqlRowCount, 55908, 257);
TLW_PIN(DefinitionFixedPart, reqPrologue, 56165, 257);
TLW_PIN(DefinitionFixedPart, reqEpilogue, 56422, 257);
TLW_PIN(DefinitionFixedPart, reqRowCount, 56679, 257);
TLW_PIN(DefinitionFixedPart, pictureSearch, 56936, 1026);
TLW_PIN(DefinitionFixedPart, reserved3, 57962, 6);
static_assert(sizeof(DefinitionFixedPart) == 57968, "the fixed part is 57968 bytes");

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
TLW_PIN(RecordDefinition, fixed, 0, 57968);
TLW_PIN(RecordDefinition, searchCriteria, 57968, 4000);
TLW_PIN(RecordDefinition, extractionRecords, 61968, 12000);
TLW_PIN(RecordDefinition, styleRecords, 73968, 800);
TLW_PIN(RecordDefinition, ruleSetData, 74768, 8);
static_assert(sizeof(RecordDefinition) == kRecordDefinitionImageSize, "the definition image is 74776 bytes");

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
TLW_PIN(SearchCriteriaRequest, name, 0, 32);
TLW_PIN(SearchCriteriaRequest, record, 32, 812);
TLW_PIN(SearchCriteriaRequest, operation, 844, 2);
TLW_PIN(SearchCriteriaRequest, result, 846, 2);
static_assert(sizeof(SearchCriteriaRequest) == 848, "a search criteria request is 848 bytes");

struct ExtractionRecordRequest {
    Str31 name;
    ExtractionRecord record;
    int16 operation;
    int16 result;
};
TLW_PIN(ExtractionRecordRequest, name, 0, 32);
TLW_PIN(ExtractionRecordRequest, record, 32, 2778);
TLW_PIN(ExtractionRecordRequest, operation, 2810, 2);
TLW_PIN(ExtractionRecordRequest, result, 2812, 2);
static_assert(sizeof(ExtractionRecordRequest) == 2814, "an extraction record request is 2814 bytes");

struct StyleRecordRequest {
    Str31 name;
    StyleRecord record;
    int16 operation;
    int16 result;
};
TLW_PIN(StyleRecordRequest, name, 0, 32);
TLW_PIN(StyleRecordRequest, record, 32, 1704);
TLW_PIN(StyleRecordRequest, operation, 1736, 2);
TLW_PIN(StyleRecordRequest, result, 1738, 2);
static_assert(sizeof(StyleRecordRequest) == 1740, "a style record request is 1740 bytes");

struct DefinitionUpdateRecord {
    Str31 name;
    DefinitionFixedPart definition;
    int16 operation;
    int16 result;
    uint8 reserved[4];
};
TLW_PIN(DefinitionUpdateRecord, name, 0, 32);
TLW_PIN(DefinitionUpdateRecord, definition, 32, 57968);
TLW_PIN(DefinitionUpdateRecord, operation, 58000, 2);
TLW_PIN(DefinitionUpdateRecord, result, 58002, 2);
TLW_PIN(DefinitionUpdateRecord, reserved, 58004, 4);
static_assert(sizeof(DefinitionUpdateRecord) == 58008, "a definition update record is 58008 bytes");

// A definition in its set's ring (circular, doubly linked, ascending by name; the head has the
// smallest name).
struct DefinitionNode {
    // First, so that DefinitionNodeOf finds the node from the definition alone.
    RecordDefinition definition;
    DefinitionNode* next;
    DefinitionNode* previous;
    ConstStringPtr name; // the definition's own name field
};
TLW_PIN(DefinitionNode, definition, 0, kRecordDefinitionImageSize);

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
// Whether the definition has a variable link (extraction record) of that name.
bool IsExtractionRecordName(const RecordDefinition* definition, ConstStringPtr name);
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

// The binding image of index files: every field little-endian, reference slots and reserved bytes
// written as zero and read back as null and zero.
void PackRecordDefinitionImage(const RecordDefinition* definition, uint8* image);
void UnpackRecordDefinitionImage(const uint8* image, RecordDefinition* definition);
