// The description of a document and its record definition that other modules ask for as JSON text:
// the definition's variable links with how often each kind of link uses them, its rules with how often
// they are used and which links they refer to, and the tag reports of the document's variable links and
// rule tags. The text is written by hand, compact or with line breaks.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWTypes.h"

#include <vector>

struct ExtractionRecord;
struct RecordDefinition;

// Error words of the collection.
constexpr int16 kDocumentInfoNoDefinition = -6002;
constexpr int16 kDocumentInfoNoRules = -1040;
constexpr int16 kDocumentInfoReferencesFailed = -6087;

// Asks the rules plug-in which links a rule refers to in its criteria and in its actions (names as it
// hands them back). *error is -6087 for a failing answer other than an undefined rule, else 0. True
// only when the answer was 0; an empty rule name asks nothing and is false.
bool CollectRuleFieldNames(ConstStringPtr ruleName, LinkNameList* criteriaNames, LinkNameList* actionNames,
                           int16* error);

struct DocumentInfoRuleRef {
    uint8 name[32];
    int32 criteriaCount = 0;
    int32 actionCount = 0;
};

struct DocumentInfoLink {
    const ExtractionRecord* record = nullptr;
    int32 fieldNumber = 0;
    int32 textCount = 0;
    int32 pictureCount = 0;
    int32 articleCount = 0;
    int32 groupPictureCount = 0;
    int32 boxCount = 0;
    std::vector<DocumentInfoRuleRef> ruleRefs;
};

struct DocumentInfoRule {
    uint8 name[32];
    int32 type = 0;
    int32 refCount = 0;
};

struct DocumentInfo {
    RecordDefinition* definition = nullptr;
    std::vector<DocumentInfoLink> links;
    std::vector<DocumentInfoRule> rules;
    RuleTagReportList tagReport;
};

// Called in this order, each returning at once a non-zero incoming status; *error receives the error
// word the module gets back (0 when all is well).
int16 CollectRecordDefinitionInfo(DocumentInfo* info, int16* error, int16 status);
// Runs the variable-link report passes over the document and asks the rules plug-in for its rule tags.
int16 CollectDocumentTags(const UIDRef& document, DocumentInfo* info, int16* error, int16 status);
int16 CountLinksByType(DocumentInfo* info, int16* error, int16 status);
// The text into *output (cleared first). `pretty` writes line breaks.
void WriteDocumentInfoJson(const UIDRef& document, const DocumentInfo& info, int16 omitZero, int16 wrap,
                           int16 withDefinition, int16 withTags, int16 pretty, PMString* output);
// What selector 612 runs: collects, counts and writes, then empties the variable-link report. The first
// error word (0 when all ran); *output is left as it was on an error.
int16 MakeDocumentInfoJson(const UIDRef& document, int16 omitZero, int16 wrap, int16 withDefinition,
                           int16 withTags, int16 pretty, PMString* output);

// The pair "key" : "value" with \ and " escaped, and bytes below 0x20 as \u00XX.
void AppendJsonStringPair(const char* key, const PMString& value, PMString* output);
// The pair "key" : number.
void AppendJsonNumberPair(const char* key, int32 number, PMString* output);
