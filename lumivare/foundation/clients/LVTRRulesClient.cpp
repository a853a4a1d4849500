/*
 * Turns each request to the rules plug-in into a zeroed argument record, fills the fields that its
 * selector uses and sends it through CallRules. All stubs share that one record type, so some
 * fields change meaning with the selector. Rule evaluations and text actions add a data block with
 * the alert switches, and tag reads add one when the caller wants action types. The helpers at the
 * end are built on the stubs: they walk the current definition's rule set by index and clear page
 * tags.
 */
#include "foundation/clients/LVTRRulesClient.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRModuleCall.h"
#include "foundation/messages/LVTRMessages.h"
#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstdint>
#include <cstring>

RuleContextRecord gRuleContext;
RuleActionList gMergeActionList1;
RuleActionList gMergeActionList2;

namespace {
// `args` is untyped because RulesIsPaletteVisible sends a data block in its place. The preset
// kModuleNotProcessed is the status when the rules plug-in is absent.
int16 CallRules(int32 selector, void* args, void* data = nullptr) {
    return CallModuleForStatus(kGavelinModuleCode, kModuleNotProcessed, selector, args, data);
}

int16 CallRulesWithoutArguments(int32 selector) {
    return CallRules(selector, nullptr);
}

// Calls with an empty argument record, for selectors whose server expects one.
int16 CallRulesWithEmptyArguments(int32 selector) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    return CallRules(selector, &args);
}

// Calls that evaluate or apply rules hand over where the main plug-in's alert switches live, so that
// the rules plug-in shows or logs its alerts as the main plug-in would.
int16 CallRulesWithAlertSwitches(int32 selector, ModuleArgRecord* args) {
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    // The slots carry the addresses of the globals, not copies, so the rules plug-in sees their
    // values as they are during the call.
    SetModuleSlot(data.slots, 1, &gModuleMode);
    SetModuleSlot(data.slots, 2, &gShowAlertsInModuleMode);
    return CallRules(selector, args, &data);
}

// Calls that read a rule tag may hand over a list for the tagged rule's action types.
int16 CallRulesForTag(int32 selector, ModuleArgRecord* args, RuleActionTypeList* types) {
    // Without a list no data block is sent at all, instead of a block with an empty slot.
    if (!types)
        return CallRules(selector, args);
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    SetModuleSlot(data.slots, 1, types);
    return CallRules(selector, args, &data);
}

// Common body of the three text actions, which differ in their selector alone.
int16 CallRulesForTextAction(int32 selector, void* textModel, int32 start, int32 end,
                             const char* parameterText, int32 recordNumber, ConstStringPtr ruleName) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.textModel = textModel;
    args.textStart = start;
    args.textEnd = end;
    args.parameterText = parameterText;
    // The record number travels in `index`, the field that RulesGetRuleEntry uses for the position
    // of a rule.
    args.index = recordNumber;
    // The field is writable because RulesGetRuleEntry receives a name through it; here it is an
    // input.
    args.ruleName = const_cast<uint8*>(ruleName);
    return CallRulesWithAlertSwitches(selector, &args);
}

// Resets the count alone; old entries stay in memory and must not be read past the count. A null
// list is accepted.
void ClearActionList(RuleActionList* list) {
    if (list)
        list->count = 0;
}
} // namespace

int16 RulesHello() {
    return CallRulesWithoutArguments(kModuleSelHello);
}

int16 RulesSelectRuleSet(ConstStringPtr setName, ConstStringPtr ruleName) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = setName;
    args.ruleName = const_cast<uint8*>(ruleName);
    return CallRules(kRulesSelSelectRuleSet, &args);
}

int16 RulesGetItemRuleTag(const UIDRef& item, objectRuleSlugRec* record, RuleActionTypeList* types) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.item = item;
    // The record is the output here, while RulesSetItemRuleTag passes its input through the same
    // field.
    args.ruleTag = record;
    return CallRulesForTag(kRulesSelGetFrameTag, &args, types);
}

int16 RulesGetPageRuleTag(IDocument* document, int32 pageNumber, objectRuleSlugRec* record,
                          RuleActionTypeList* types) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.document = document;
    args.pageNumber = pageNumber;
    args.ruleTag = record;
    return CallRulesForTag(kRulesSelGetPageTag, &args, types);
}

int16 RulesSetItemRuleTag(const UIDRef& item, objectRuleSlugRec* record) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.item = item;
    args.ruleTag = record;
    return CallRules(kRulesSelSetFrameTag, &args);
}

int16 RulesSetPageRuleTag(IDocument* document, int32 pageNumber, objectRuleSlugRec* record) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.document = document;
    args.pageNumber = pageNumber;
    args.ruleTag = record;
    return CallRules(kRulesSelSetPageTag, &args);
}

// `value` and `length` work in both directions: they bring in the link's text and may come back
// pointing to another block. The caller must therefore reread `*value` after the call and not keep
// an earlier copy of the pointer.
int16 RulesEvaluateLinkRule(Ptr* value, int32* length, int16* flagWord, RuleContextRecord* context,
                            RuleActionList* list1, RuleActionList* list2, int16* linkHasText) {
    // Cleared before the call, so that an absent plug-in leaves empty lists and the actions of the
    // previous evaluation are not carried out again.
    ClearActionList(list1);
    ClearActionList(list2);
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.value = value;
    args.length = length;
    args.flagWord = flagWord;
    args.context = context;
    args.actionList1 = list1;
    args.actionList2 = list2;
    // The same field carries `showProgress` in RulesEvaluateBoxRule; the selector decides how it
    // is read.
    args.callerWord = linkHasText;
    const int16 status = CallRulesWithAlertSwitches(kRulesSelApplyLinkRule, &args);
    // The rules plug-in may hand back another value; its length never reaches past the block.
    if (value && length)
        *length = ModuleBlockLength(*value, *length);
    return status;
}

int16 RulesEvaluateBoxRule(RuleContextRecord* context, RuleActionList* list1, RuleActionList* list2,
                           int16* showProgress) {
    ClearActionList(list1);
    ClearActionList(list2);
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.context = context;
    args.actionList1 = list1;
    args.actionList2 = list2;
    args.callerWord = showProgress;
    return CallRulesWithAlertSwitches(kRulesSelApplyFrameRule, &args);
}

// Works like the box rule, but names the document and sends `pageRuleFlag` by value, with no word
// for the plug-in to write back.
int16 RulesEvaluatePageRule(IDocument* document, RuleContextRecord* context, RuleActionList* list1,
                            RuleActionList* list2, int32 pageRuleFlag) {
    ClearActionList(list1);
    ClearActionList(list2);
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.document = document;
    args.context = context;
    args.actionList1 = list1;
    args.actionList2 = list2;
    args.pageRuleFlag = pageRuleFlag;
    return CallRulesWithAlertSwitches(kRulesSelApplyPageRule, &args);
}

int16 RulesSerializeRuleSet(Ptr* buffer, int32* length) {
    // Emptied first, so a call that nobody answers leaves a null block and not a stale pointer
    // that the caller would free.
    if (buffer)
        *buffer = nullptr;
    if (length)
        *length = 0;
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.value = buffer;
    args.length = length;
    const int16 status = CallRules(kRulesSelSerializeRuleSet, &args);
    if (buffer && length)
        *length = ModuleBlockLength(*buffer, *length);
    return status;
}

// Uses the same two fields as RulesSerializeRuleSet, but passes the caller's buffer and length as
// they stand, neither cleared before the call nor limited after it.
int16 RulesLoadRuleSet(ConstStringPtr setName, Ptr* buffer, int32* length) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = setName;
    args.value = buffer;
    args.length = length;
    return CallRules(kRulesSelLoadRuleSet, &args);
}

// The name is emptied before the call, so an empty name at status 0 shows that no entry was
// written for that index. RuleExistsInCurrentSet depends on this to find the end of the set.
int16 RulesGetRuleEntry(ConstStringPtr setName, StringPtr name, int16* type, int32 index) {
    if (name)
        name[0] = 0;
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = setName;
    args.ruleName = name;
    args.ruleType = type;
    args.index = index;
    return CallRules(kRulesSelGetRuleEntry, &args);
}

int16 RulesApplyCharStyle(void* textModel, int32 start, int32 end, const char* parameterText,
                          int32 recordNumber, ConstStringPtr ruleName) {
    return CallRulesForTextAction(kRulesSelApplyCharStyle, textModel, start, end, parameterText, recordNumber,
                                  ruleName);
}

int16 RulesApplyParaStyle(void* textModel, int32 start, int32 end, const char* parameterText,
                          int32 recordNumber, ConstStringPtr ruleName) {
    return CallRulesForTextAction(kRulesSelApplyParaStyle, textModel, start, end, parameterText, recordNumber,
                                  ruleName);
}

int16 RulesChangeCase(void* textModel, int32 start, int32 end, const char* parameterText, int32 recordNumber,
                      ConstStringPtr ruleName) {
    return CallRulesForTextAction(kRulesSelChangeCase, textModel, start, end, parameterText, recordNumber,
                                  ruleName);
}

int16 RulesShowPalette() {
    return CallRulesWithoutArguments(kRulesSelShowPalette);
}

int16 RulesHidePalette() {
    return CallRulesWithoutArguments(kRulesSelHidePalette);
}

// The answer comes back in the first option of a data block sent as the argument record. The block
// starts zeroed, so an answer left unwritten reads as hidden, and so does any non-zero status.
bool16 RulesIsPaletteVisible() {
    ModuleDataBlock answer;
    ZeroModuleRecord(&answer);
    if (CallRules(kRulesSelIsPaletteVisible, &answer) != 0)
        return kFalse;
    return answer.options[0] != 0 ? kTrue : kFalse;
}

int16 RulesMarkChanged() {
    return CallRulesWithEmptyArguments(kRulesSelMarkRulesChanged);
}

// Gives the other parts of the plug-in a name for this event that does not depend on the selector
// behind it.
int16 NotifyRulesChanged() {
    return RulesMarkChanged();
}

int16 RulesRemoveItemRuleTag(const UIDRef& item) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.item = item;
    return CallRules(kRulesSelRemoveFrameTag, &args);
}

// The index is stored unchanged in `pageNumber`; RemoveAllPageRuleTags counts it from 0.
int16 RulesRemovePageRuleTag(IDocument* document, int32 pageIndex) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.document = document;
    args.pageNumber = pageIndex;
    return CallRules(kRulesSelRemovePageTag, &args);
}

int16 RulesResetPrefs() {
    return CallRulesWithEmptyArguments(kRulesSelResetPrefs);
}

// Both lists are handed over untyped, so the compiler cannot catch a wrong list type; they must be
// the vectors that the rules plug-in expects.
int16 RulesCollectReferencedLinks(ConstStringPtr setName, ConstStringPtr ruleName, void* criteriaLinks,
                                  void* actionLinks) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = setName;
    args.ruleName = const_cast<uint8*>(ruleName);
    args.resultList1 = criteriaLinks;
    args.resultList2 = actionLinks;
    return CallRules(kRulesSelCollectReferencedLinks, &args);
}

int16 RulesReportDocumentRuleTags(IDocument* document, void* reportList) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.document = document;
    args.reportList = reportList;
    return CallRules(kRulesSelGetTagReport, &args);
}

// Asks for one entry after another until the name matches, the status is not 0 or the name is
// empty. In a set of three rules an unknown name is compared at indexes 0, 1 and 2, and index 3
// ends the loop. Each step is a full module call, so the cost grows with the size of the set.
bool16 RuleExistsInCurrentSet(ConstStringPtr ruleName) {
    Str255 name;
    for (int32 index = 0;; ++index) {
        if (RulesGetRuleEntry(GetCurrentDefinitionName(), name, nullptr, index) != 0 || name[0] == 0)
            return kFalse;
        if (TLWComparePStringsNoCase(name, ruleName) == 0)
            return kTrue;
    }
}

// Probes entry 0 and looks at the status alone. An empty set or a rule error still counts as
// available; kRulesNotProcessed is the one status that gives kFalse.
bool16 IsRuleSetAvailable() {
    Str255 name;
    return RulesGetRuleEntry(GetCurrentDefinitionName(), name, nullptr, 0) == kRulesNotProcessed ? kFalse
                                                                                                 : kTrue;
}

// Does nothing when the document yields no page list.
void RemoveAllPageRuleTags(IDocument* document) {
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (!pages)
        return;
    const int32 count = pages->GetPageCount();
    // The statuses are dropped on purpose of completeness: a failure on one page does not keep the
    // later pages from being handled. Three pages give the indexes 0, 1 and 2.
    for (int32 index = 0; index < count; ++index)
        RulesRemovePageRuleTag(document, index);
}
