// The main plug-in's side of its conversation with the rules plug-in (module 'AQMw'): one stub per
// selector it uses, the rule drivers of the merge and the small rule helpers.
//
// The records that cross into the rules plug-in are shared with it (modules/RulesModuleRecords.h).
#pragma once

#include "UIDRef.h"
#include "modules/ModuleCallBlock.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWTypes.h"

#include <vector>

class IDocument;
struct RecordDefinition;
struct OpenSource;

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
