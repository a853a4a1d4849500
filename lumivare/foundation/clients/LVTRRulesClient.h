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

// The context of the rule evaluation that runs, and the two action lists of the merge's rule calls.
extern RuleContextRecord gRuleContext;
extern RuleActionList gMergeActionList1;
extern RuleActionList gMergeActionList2;
