// The main plug-in's side of its conversation with the rules plug-in (module 'AQMw'): one stub per
// selector it uses, the rule drivers of the merge and the small rule helpers.
//
// The records here cross into the rules plug-in, which is built separately, so their layouts are
// binding and pinned. The argument record is the shared ModuleArgRecord (modules/ModuleCallBlock.h).
#pragma once

#include "UIDRef.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWTypes.h"

#include <vector>

class IDocument;
struct RecordDefinition;
struct OpenSource;

// The context of one rule evaluation. One process-wide instance (gRuleContext), zeroed and refilled
// before every evaluation; the rules plug-in reads it, and the main plug-in's module server hands
// parts of it to other modules while the evaluation runs, so it must stay put meanwhile.
struct RuleContextRecord {
    int32 recordNumber; // 1-based
    int32 pageNumber;   // the page's index in the document's page list + 1
    int32 spreadNumber; // that page's spread index + 1
    uint8 reserved12[4];
    UIDRef item;                // link and box rules; invalid for page rules
    UIDRef page;                // page rules: the document database and the page's UID; invalid otherwise
    Str255 setName;             // the current record definition's name
    Str255 ruleName;            // the rule to evaluate
    int32 shownRecordNumber;    // as recordNumber, less 1 with the header-record option
    int32 pageInRecord;         // pageNumber folded by the slots per page of a page-building merge
    int32 spreadOfPageInRecord; // spread number of pageInRecord's page (spreadNumber when not found)
    uint8 rulesOption;          // the preference byte; the rules plug-in may change it
    uint8 reserved573[3];
    int32 keyNumber;       // the key text as a number (at least 1 for box and page rules)
    Str255 recordKey;      // link rules: the caller's record key text
    Str255 keyText;        // the link's key, or the rule tag's
    Str255 criteriaName;   // the search criteria that go with the key
    Str255 fetchExtraText; // link rules: a further text of the link's fetch request
    uint8 reserved1604[4];
};
TLW_PIN(RuleContextRecord, recordNumber, 0, 4);
TLW_PIN(RuleContextRecord, pageNumber, 4, 4);
TLW_PIN(RuleContextRecord, spreadNumber, 8, 4);
TLW_PIN(RuleContextRecord, item, 16, 16);
TLW_PIN(RuleContextRecord, page, 32, 16);
TLW_PIN(RuleContextRecord, setName, 48, 256);
TLW_PIN(RuleContextRecord, ruleName, 304, 256);
TLW_PIN(RuleContextRecord, shownRecordNumber, 560, 4);
TLW_PIN(RuleContextRecord, pageInRecord, 564, 4);
TLW_PIN(RuleContextRecord, spreadOfPageInRecord, 568, 4);
TLW_PIN(RuleContextRecord, rulesOption, 572, 1);
TLW_PIN(RuleContextRecord, keyNumber, 576, 4);
TLW_PIN(RuleContextRecord, recordKey, 580, 256);
TLW_PIN(RuleContextRecord, keyText, 836, 256);
TLW_PIN(RuleContextRecord, criteriaName, 1092, 256);
TLW_PIN(RuleContextRecord, fetchExtraText, 1348, 256);
static_assert(sizeof(RuleContextRecord) == 1608, "the rule context is 1608 bytes");

// One action of an evaluation, as the rules plug-in lists it.
constexpr int32 kRuleActionTextSize = 2050;
struct RuleAction {
    int16 type;                     // 1 to 33
    int16 status;                   // 0, or the rule status the action last produced
    char text[kRuleActionTextSize]; // NUL-terminated parameter, empty when the action takes none
};
TLW_PIN(RuleAction, type, 0, 2);
TLW_PIN(RuleAction, status, 2, 2);
TLW_PIN(RuleAction, text, 4, 2050);
static_assert(sizeof(RuleAction) == 2054, "a rule action is 2054 bytes");

// The actions an evaluation hands back. The caller provides the whole list: the rules plug-in may
// write every entry.
constexpr int16 kMaxRuleActions = 33;
struct RuleActionList {
    int16 count;
    RuleAction actions[kMaxRuleActions];
};
TLW_PIN(RuleActionList, count, 0, 2);
TLW_PIN(RuleActionList, actions, 2, 67782);
static_assert(sizeof(RuleActionList) == 67784, "a rule action list is 67784 bytes");

// The count the list holds, held to 0..33 whatever the rules plug-in wrote.
int16 RuleActionCount(const RuleActionList& list);

// The rules plug-in's rule tag of a frame or a page (version 2), as the main plug-in reads and stores
// it. Native byte order: the rules plug-in keeps it in documents as it lies in memory.
struct objectRuleSlugRec {
    int32 version; // 2
    uint8 flag;
    Str255 ruleName;
    uint8 keyText[65]; // Pascal, the sequence or search-key value
    Str255 criteriaName;
    uint8 reserved582[2];
    int32 status; // 0 when usable
};
TLW_PIN(objectRuleSlugRec, version, 0, 4);
TLW_PIN(objectRuleSlugRec, flag, 4, 1);
TLW_PIN(objectRuleSlugRec, ruleName, 5, 256);
TLW_PIN(objectRuleSlugRec, keyText, 261, 65);
TLW_PIN(objectRuleSlugRec, criteriaName, 326, 256);
TLW_PIN(objectRuleSlugRec, status, 584, 4);
static_assert(sizeof(objectRuleSlugRec) == 588, "a rule tag record is 588 bytes");

// The action types of a tagged rule, filled by the rules plug-in (selectors 2001, 2002).
using RuleActionTypeList = std::vector<int32>;

// Rule statuses the main plug-in acts on.
constexpr int16 kRulesNotProcessed = kModuleNotProcessed; // the rules plug-in is absent
constexpr int16 kRulesNoFrameTag = -1004;
constexpr int16 kRulesNoPageTag = -1005;
constexpr int16 kRulesUndefinedRule = -1014;
constexpr int16 kRulesUserAbort = -2000;

// Rule types, as FormatRuleError and selector 2017 name them.
constexpr int16 kLinkRuleType = 1;
constexpr int16 kBoxRuleType = 2;
constexpr int16 kPageRuleType = 3;

// Selectors of the rules plug-in.
constexpr int32 kModuleSelHello = 401;
constexpr int32 kRulesSelSelectRuleSet = 2000;
constexpr int32 kRulesSelGetFrameTag = 2001;
constexpr int32 kRulesSelGetPageTag = 2002;
constexpr int32 kRulesSelSetFrameTag = 2003;
constexpr int32 kRulesSelSetPageTag = 2004;
constexpr int32 kRulesSelApplyLinkRule = 2005;
constexpr int32 kRulesSelApplyFrameRule = 2006;
constexpr int32 kRulesSelApplyPageRule = 2007;
constexpr int32 kRulesSelSerializeRuleSet = 2014;
constexpr int32 kRulesSelLoadRuleSet = 2015;
constexpr int32 kRulesSelGetRuleEntry = 2017;
constexpr int32 kRulesSelApplyCharStyle = 2022;
constexpr int32 kRulesSelApplyParaStyle = 2023;
constexpr int32 kRulesSelShowPalette = 2028;
constexpr int32 kRulesSelHidePalette = 2029;
constexpr int32 kRulesSelIsPaletteVisible = 2030;
constexpr int32 kRulesSelMarkRulesChanged = 2031;
constexpr int32 kRulesSelRemoveFrameTag = 2032;
constexpr int32 kRulesSelRemovePageTag = 2033;
constexpr int32 kRulesSelResetPrefs = 2034;
constexpr int32 kRulesSelCollectReferencedLinks = 2035;
constexpr int32 kRulesSelGetTagReport = 2036;
constexpr int32 kRulesSelChangeCase = 2037;

// Stubs. Each returns the call's status: 0, a rule status, or -1018 when the rules plug-in is absent.
int16 RulesHello();
int16 RulesSelectRuleSet(ConstStringPtr setName, ConstStringPtr ruleName);
// `record` is read into; `types` (or null) receives the tagged rule's action types.
int16 RulesGetItemRuleTag(const UIDRef& item, objectRuleSlugRec* record, RuleActionTypeList* types);
int16 RulesGetPageRuleTag(IDocument* document, int32 pageNumber, objectRuleSlugRec* record,
                          RuleActionTypeList* types);
int16 RulesSetItemRuleTag(const UIDRef& item, objectRuleSlugRec* record);
int16 RulesSetPageRuleTag(IDocument* document, int32 pageNumber, objectRuleSlugRec* record);
// Evaluations: the rules plug-in performs the non-text actions and lists the others in the two lists
// (their counts cleared first).
int16 RulesEvaluateLinkRule(Ptr* value, int32* length, int16* flagWord, RuleContextRecord* context,
                            RuleActionList* list1, RuleActionList* list2, int16* linkHasText);
int16 RulesEvaluateBoxRule(RuleContextRecord* context, RuleActionList* list1, RuleActionList* list2,
                           int16* showProgress);
int16 RulesEvaluatePageRule(IDocument* document, RuleContextRecord* context, RuleActionList* list1,
                            RuleActionList* list2, int32 pageRuleFlag);
// The current rule set in a memory-service block the caller frees; the length is held to the block.
int16 RulesSerializeRuleSet(Ptr* buffer, int32* length);
// 0 or -1018 both count as success for the caller.
int16 RulesLoadRuleSet(ConstStringPtr setName, Ptr* buffer, int32* length);
// `name` must hold 256 bytes; `type` may be null.
int16 RulesGetRuleEntry(ConstStringPtr setName, StringPtr name, int16* type, int32 index);
// Text actions on the link's text [start, end) of a story.
int16 RulesApplyCharStyle(void* textModel, int32 start, int32 end, const char* parameterText,
                          int32 recordNumber, ConstStringPtr ruleName);
int16 RulesApplyParaStyle(void* textModel, int32 start, int32 end, const char* parameterText,
                          int32 recordNumber, ConstStringPtr ruleName);
int16 RulesChangeCase(void* textModel, int32 start, int32 end, const char* parameterText, int32 recordNumber,
                      ConstStringPtr ruleName);
int16 RulesShowPalette();
int16 RulesHidePalette();
bool16 RulesIsPaletteVisible();
int16 RulesMarkChanged();
int16 RulesRemoveItemRuleTag(const UIDRef& item);
int16 RulesRemovePageRuleTag(IDocument* document, int32 pageIndex);
int16 RulesResetPrefs();
// The lists are the rules plug-in's vectors of 32-byte Pascal names.
int16 RulesCollectReferencedLinks(ConstStringPtr setName, ConstStringPtr ruleName, void* criteriaLinks,
                                  void* actionLinks);
int16 RulesReportDocumentRuleTags(IDocument* document, void* reportList);

// Asks the rules plug-in to refresh its views (selector 2031), after a mode switch or a change of the
// preferences. The call's status: 0, or -1018 when the rules plug-in is absent.
int16 NotifyRulesChanged();

// Helpers over the current definition's rule set.
// True when some rule of the set has the name, ignoring ASCII case.
bool16 RuleExistsInCurrentSet(ConstStringPtr ruleName);
// False only when the rules plug-in is absent.
bool16 IsRuleSetAvailable();
// Removes the rule tag of every page of the document.
void RemoveAllPageRuleTags(IDocument* document);

// How the merge runs when it asks for rules: one record into the current document (rule tags find
// their record by key), pages built with record slots (by page slot), or the line-length tests, during
// which no rules run.
constexpr int16 kRuleMergeOneRecord = 1;
constexpr int16 kRuleMergePageSlots = 2;
constexpr int16 kRuleMergeLineTests = 3;

// The rule drivers of the merge. Each fills gRuleContext, asks the rules plug-in to evaluate and turns
// a failure into FormatRuleError's answer; an absent rules plug-in counts as no rules.
// The link's rule for the value in *value (a block of *length bytes, which the rules plug-in may
// replace). 0, a positive status of the evaluation, kRulesUndefinedRule when the link names a rule
// that is not defined (the caller reports the link as a bad tag), or FormatRuleError's answer.
int16 ApplyLinkRules(const UIDRef& item, ConstStringPtr ruleName, Ptr* value, int32* length, int16* flagWord,
                     RuleActionList* list1, RuleActionList* list2, int32 recordNumber, int16 mergeKind,
                     ConstStringPtr recordKey, ConstStringPtr keyText, ConstStringPtr criteriaName,
                     ConstStringPtr furtherText, int16* linkHasText);
// The rule of the frame's rule tag; 0 when the frame has none. Null lists take the merge's.
int16 ApplyBoxRules(const UIDRef& frame, int16 mergeKind, RecordDefinition* definition, OpenSource* source,
                    RuleActionList* list1, RuleActionList* list2, int16* showProgress);
// The page rules of spreads first to last (1-based, inclusive), of the pages in [firstPage, lastPage]
// (1-based; both 0 for all). The last status; -2000 as soon as the user chose to stop.
int16 ApplyPageRules(IDocument* document, int32 firstSpread, int32 lastSpread, int32 firstPage,
                     int32 lastPage, int16 mergeKind, RecordDefinition* definition, OpenSource* source,
                     int32 pageRuleFlag);
// A rule failure offered to the user: 0 to go on, -2000 to stop. 0 and -2000 come back unchanged.
int16 FormatRuleError(ConstStringPtr ruleName, int16 ruleType, int16 status);

// Copies the context's values into whichever outputs are given (names and texts: 256 bytes each).
// -6022 in the VDP mode while no merge runs, else 0.
int16 GetRuleContextValues(int32* shownRecordNumber, int32* pageInRecord, int32* spreadOfPageInRecord,
                           StringPtr ruleName, int32* pageNumber, int32* spreadNumber, int32* mergeType,
                           UIDRef* item, int32* keyNumber, StringPtr recordKey, StringPtr keyText,
                           StringPtr criteriaName, StringPtr fetchExtraText);

// The context of the rule evaluation that runs, and the two action lists of the merge's rule calls.
extern RuleContextRecord gRuleContext;
extern RuleActionList gMergeActionList1;
extern RuleActionList gMergeActionList2;
