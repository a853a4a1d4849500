/*
 * Translates a numbered module call into a call of one engine routine. The server looks the
 * selector up in the table from GavelinSelectorTable and runs the handler in its row; the handler
 * reads the caller's argument record, gives the untyped slots their types, refuses when a pointer
 * it tests is null, and calls through the routine record that UseGavelinRoutines installed. The
 * returned status travels back through the server into the call block. Handlers that alter tags or
 * load rules also raise the process-wide change flags. Routines must be installed, and
 * StartServingRules called, before any of these selectors is served.
 */
#include "engine/GavelinSelectors.h"

namespace {
// Borrowed, not copied: the installed record must stay alive and in place until another one, or
// null, replaces it.
const GavelinRoutines* gRoutines = nullptr;

// Dereferences without a test. That holds because GavelinSelectorTable gives out an empty table
// while the pointer is null, so the server finds no handler to run; a handler called by any other
// path needs routines installed first.
const GavelinRoutines& Routines() {
    return *gRoutines;
}

// Refers to the caller's own record, not a copy. A null `args` is stopped earlier by the server,
// but only for rows marked kArgs, so a handler that calls this must have that mark in its row.
ModuleArgRecord& Args(void* args) {
    return *static_cast<ModuleArgRecord*>(args);
}

// A needed pointer the caller left null refuses the call before anything is written.
constexpr int16 kRefused = kModuleNotProcessed;

// The caller's list of action types (selectors 2001, 2002), or null.
RuleActionTypeList* ActionTypesOf(ModuleDataBlock* data) {
    // The server demands an argument record but not a data block, hence the null test here.
    return data ? static_cast<RuleActionTypeList*>(GetModuleSlot(data->slots, 1)) : nullptr;
}

// Raised together after a tag write, whatever status the routine gave. If the routine throws,
// control leaves the handler first and the flags stay as they were.
void MarkTagsChanged() {
    TagsChangedFlag = 1;
    RulesChangedFlag = 1;
}

int16 ServeSelectRuleSet(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    // Only the set name is required; `ruleName` is passed on as it came, null included.
    if (!a.setName)
        return kRefused;
    return Routines().selectRuleSet(a.setName, a.ruleName);
}

int16 ServeGetFrameTag(void* args, ModuleDataBlock* data) {
    const ModuleArgRecord& a = Args(args);
    // The tag record and the type list are both handed over untested, so the routine itself has to
    // cope with a null in either.
    return Routines().readFrameRuleTag(a.item, static_cast<objectRuleSlugRec*>(a.ruleTag),
                                       ActionTypesOf(data));
}

int16 ServeGetPageTag(void* args, ModuleDataBlock* data) {
    const ModuleArgRecord& a = Args(args);
    return Routines().readPageRuleTag(a.document, a.pageNumber, static_cast<objectRuleSlugRec*>(a.ruleTag),
                                      ActionTypesOf(data));
}

int16 ServeSetFrameTag(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    if (!a.ruleTag)
        return kRefused;
    // The status is kept in a local so that the flags can be raised between the write and the
    // return.
    const int16 status =
        Routines().writeFrameRuleTag(a.item, static_cast<const objectRuleSlugRec*>(a.ruleTag));
    MarkTagsChanged();
    return status;
}

int16 ServeSetPageTag(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    if (!a.ruleTag)
        return kRefused;
    const int16 status = Routines().writePageRuleTag(a.document, a.pageNumber,
                                                     static_cast<const objectRuleSlugRec*>(a.ruleTag));
    MarkTagsChanged();
    return status;
}

// The merge's pulls pass no second list (the link-level actions then go to the first), and may pass
// none at all: only the context is needed.
bool HasEvaluationRecords(const ModuleArgRecord& a) {
    return a.context != nullptr;
}

// The word at +160 of 2005 and 2006 is the caller's own (whether the link has text, whether to show
// progress), not a mode: link and frame rules are evaluated in mode 0.
int16 ServeApplyLinkRule(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    if (!HasEvaluationRecords(a))
        return kRefused;
    // The routine takes the mode by address; a local means that whatever it writes back there ends
    // with this call.
    int16 mode = 0;
    return Routines().runLinkRule(static_cast<RuleContextRecord*>(a.context), static_cast<Ptr*>(a.value),
                                  static_cast<int32*>(a.length), a.flagWord,
                                  static_cast<RuleActionList*>(a.actionList1),
                                  static_cast<RuleActionList*>(a.actionList2), &mode);
}

int16 ServeApplyFrameRule(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    if (!HasEvaluationRecords(a))
        return kRefused;
    int16 mode = 0;
    return Routines().runFrameRule(static_cast<RuleContextRecord*>(a.context), a.flagWord,
                                   static_cast<RuleActionList*>(a.actionList1),
                                   static_cast<RuleActionList*>(a.actionList2), &mode);
}

int16 ServeApplyPageRule(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    if (!HasEvaluationRecords(a))
        return kRefused;
    // The page routine has no parameter for this flag, so it goes through the global and must be
    // set before the run. It is not restored afterwards: the value stays until the next page rule
    // with a context.
    PageItemsFlag = a.pageRuleFlag;
    return Routines().runPageRule(a.document, static_cast<RuleContextRecord*>(a.context), a.flagWord,
                                  static_cast<RuleActionList*>(a.actionList1),
                                  static_cast<RuleActionList*>(a.actionList2));
}

int16 ServeCreateRuleSet(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    return a.setName ? Routines().createRuleSet(a.setName) : kRefused;
}

int16 ServeDeleteRuleSet(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    return a.setName ? Routines().deleteRuleSet(a.setName) : kRefused;
}

int16 ServeCopyRuleSet(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    // The conditional binds more loosely than `&&`, so both names are needed before the routine is
    // called.
    return a.setName && a.secondSetName ? Routines().copyRuleSet(a.setName, a.secondSetName) : kRefused;
}

int16 ServeRenameRuleSet(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    return a.setName && a.secondSetName ? Routines().renameRuleSet(a.setName, a.secondSetName) : kRefused;
}

int16 ServeCountUnknownLinks(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    // Here `count` and `nameBuffer` are outputs, and both are required even from a caller that
    // wants only one of them.
    if (!a.setName || !a.count || !a.nameBuffer)
        return kRefused;
    return Routines().countUnknownLinkNames(a.setName, a.count, a.nameBuffer);
}

int16 ServeRuleSetExists(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    return a.setName ? Routines().ruleSetExists(a.setName) : kRefused;
}

int16 ServeSerializeRuleSet(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    if (!a.value || !a.length)
        return kRefused;
    return Routines().serializeRuleSet(static_cast<Ptr*>(a.value), static_cast<int32*>(a.length));
}

// A load without a name and buffer is meaningful: it leaves only the empty set "Default".
int16 ServeLoadRuleSet(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    // The slots hold the addresses of the caller's buffer pointer and length, so each is read
    // through one more level. A missing slot gives a null buffer or a length of 0 rather than a
    // refusal.
    const Ptr buffer = a.value ? *static_cast<Ptr*>(a.value) : nullptr;
    const int32 length = a.length ? *static_cast<int32*>(a.length) : 0;
    const int16 status = Routines().loadRuleSet(a.setName, buffer, length);
    // Both flags go up even when the load returns an error status, but not when it throws.
    RulesReloadedFlag = 1;
    RulesChangedFlag = 1;
    return status;
}

int16 ServeGetRuleSetName(void* args, ModuleDataBlock*) {
    ModuleArgRecord& a = Args(args);
    // +48 is the output buffer here.
    return a.setName ? Routines().getRuleSetName(const_cast<StringPtr>(a.setName), a.index) : kRefused;
}

int16 ServeGetRuleEntry(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    // `ruleName` is an output buffer for this selector, the reverse of its use in the rule calls;
    // `ruleType` is passed on untested.
    if (!a.setName || !a.ruleName)
        return kRefused;
    return Routines().getRuleEntryAt(a.setName, a.ruleName, a.ruleType, a.index);
}

// +124 of the text actions is the end of the link's text, as the main plug-in sends it.
int16 ServeTextAction(TextActionRoutine routine, const ModuleArgRecord& a) {
    // Only the text model is tested; the range, the texts and the item go to the routine as sent.
    // The `index` slot arrives there as the record number.
    if (!a.textModel)
        return kRefused;
    return routine(static_cast<ITextModel*>(a.textModel), a.textStart, a.textEnd, a.parameterText, a.index,
                   a.ruleName, a.item);
}

int16 ServeApplyCharStyle(void* args, ModuleDataBlock*) {
    return ServeTextAction(Routines().applyCharStyleToText, Args(args));
}

int16 ServeApplyParaStyle(void* args, ModuleDataBlock*) {
    return ServeTextAction(Routines().applyParaStyleToText, Args(args));
}

int16 ServeChangeCase(void* args, ModuleDataBlock*) {
    return ServeTextAction(Routines().changeTextCase, Args(args));
}

int16 ServeCheckRule(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    // `ruleType` is tested because it is dereferenced below. The `actionList1` slot carries a list
    // of problems for this selector, not of actions, so the cast differs from that of the apply
    // handlers.
    if (!a.setName || !a.ruleName || !a.ruleType || !a.actionList1)
        return kRefused;
    return Routines().checkRule(a.setName, a.ruleName, *a.ruleType,
                                static_cast<RuleProblemList*>(a.actionList1));
}

int16 ServeShowPalette(void*, ModuleDataBlock*) {
    // The routine returns nothing, so the answer is 0 in any case.
    Routines().showRulesPalette(1);
    return 0;
}

int16 ServeHidePalette(void*, ModuleDataBlock*) {
    Routines().showRulesPalette(0);
    return 0;
}

// The answer is the first byte of the caller's area itself, not a pointer in it.
int16 ServeIsPaletteVisible(void* args, ModuleDataBlock*) {
    *static_cast<uint8*>(args) = Routines().isRulesPaletteVisible() ? 1 : 0;
    return 0;
}

int16 ServeMarkRulesChanged(void*, ModuleDataBlock*) {
    RulesChangedFlag = 1;
    return 0;
}

int16 ServeRemoveFrameTag(void* args, ModuleDataBlock*) {
    // The routine's own status is dropped: the caller receives 0 whatever it returned.
    Routines().removeFrameRuleTag(Args(args).item);
    return 0;
}

int16 ServeRemovePageTag(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    Routines().removePageRuleTag(a.document, a.pageNumber);
    return 0;
}

int16 ServeResetPrefs(void*, ModuleDataBlock*) {
    return Routines().resetRulesPrefs();
}

int16 ServeCollectReferencedLinks(void* args, ModuleDataBlock*) {
    const ModuleArgRecord& a = Args(args);
    // The first result list receives the links used by the criteria, the second those used by the
    // actions; both must be given.
    if (!a.setName || !a.ruleName || !a.resultList1 || !a.resultList2)
        return kRefused;
    return Routines().collectReferencedLinkNames(a.setName, a.ruleName,
                                                 static_cast<LinkNameList*>(a.resultList1),
                                                 static_cast<LinkNameList*>(a.resultList2));
}

int16 ServeGetTagReport(void* args, ModuleDataBlock*) {
    // Without a document the report answers for itself; without a list it is built and dropped.
    const ModuleArgRecord& a = Args(args);
    return Routines().buildRuleTagReport(a.document, static_cast<RuleTagReportList*>(a.reportList));
}

// Names for the three booleans of a row, in the order setsBusy, copiesAlertBytes, needsArgs. While
// a kBusy handler runs, a nested call is served only if IsServedWhileBusy allows its selector.
// kAlertBytes has the server copy the caller's two alert bytes before the handler starts, provided
// there is a data block.
constexpr bool kBusy = true;
constexpr bool kAlertBytes = true;
constexpr bool kArgs = true;

// 2018 to 2021, 2024, 2025 and 2027 belong to the main plug-in's side of the conversation: they are not
// served here, nor is any selector missing from the table.
constexpr ModuleSelectorEntry kEntries[] = {
    {kRulesSelSelectRuleSet, &ServeSelectRuleSet, false, false, kArgs},
    {kRulesSelGetFrameTag, &ServeGetFrameTag, false, false, kArgs},
    {kRulesSelGetPageTag, &ServeGetPageTag, false, false, kArgs},
    {kRulesSelSetFrameTag, &ServeSetFrameTag, false, false, kArgs},
    {kRulesSelSetPageTag, &ServeSetPageTag, false, false, kArgs},
    {kRulesSelApplyLinkRule, &ServeApplyLinkRule, kBusy, kAlertBytes, kArgs},
    {kRulesSelApplyFrameRule, &ServeApplyFrameRule, kBusy, kAlertBytes, kArgs},
    {kRulesSelApplyPageRule, &ServeApplyPageRule, kBusy, kAlertBytes, kArgs},
    {kRulesSelCreateRuleSet, &ServeCreateRuleSet, false, false, kArgs},
    {kRulesSelDeleteRuleSet, &ServeDeleteRuleSet, false, false, kArgs},
    {kRulesSelCopyRuleSet, &ServeCopyRuleSet, false, false, kArgs},
    {kRulesSelRenameRuleSet, &ServeRenameRuleSet, false, false, kArgs},
    {kRulesSelCountUnknownLinks, &ServeCountUnknownLinks, kBusy, false, kArgs},
    {kRulesSelRuleSetExists, &ServeRuleSetExists, false, false, kArgs},
    {kRulesSelSerializeRuleSet, &ServeSerializeRuleSet, false, false, kArgs},
    {kRulesSelLoadRuleSet, &ServeLoadRuleSet, false, false, kArgs},
    {kRulesSelGetRuleSetName, &ServeGetRuleSetName, false, false, kArgs},
    {kRulesSelGetRuleEntry, &ServeGetRuleEntry, false, false, kArgs},
    {kRulesSelApplyCharStyle, &ServeApplyCharStyle, false, kAlertBytes, kArgs},
    {kRulesSelApplyParaStyle, &ServeApplyParaStyle, false, kAlertBytes, kArgs},
    {kRulesSelCheckRule, &ServeCheckRule, kBusy, false, kArgs},
    {kRulesSelShowPalette, &ServeShowPalette, false, false, false},
    {kRulesSelHidePalette, &ServeHidePalette, false, false, false},
    {kRulesSelIsPaletteVisible, &ServeIsPaletteVisible, false, false, kArgs},
    {kRulesSelMarkRulesChanged, &ServeMarkRulesChanged, false, false, false},
    {kRulesSelRemoveFrameTag, &ServeRemoveFrameTag, false, false, kArgs},
    {kRulesSelRemovePageTag, &ServeRemovePageTag, false, false, kArgs},
    {kRulesSelResetPrefs, &ServeResetPrefs, false, false, false},
    {kRulesSelCollectReferencedLinks, &ServeCollectReferencedLinks, false, false, kArgs},
    {kRulesSelGetTagReport, &ServeGetTagReport, false, false, kArgs},
    {kRulesSelChangeCase, &ServeChangeCase, false, kAlertBytes, kArgs},
};
constexpr int32 kEntryCount = sizeof kEntries / sizeof kEntries[0];
// Adding or removing a row stops the build until this number is changed too, so the set of served
// selectors cannot shift unnoticed.
static_assert(kEntryCount == 31, "the server answers 31 selectors besides 401");
} // namespace

// The choice is made anew at each call, so installing or withdrawing routines takes effect with
// the next dispatched call. Both tables are static because the caller receives a reference that
// must outlive the return.
const ModuleSelectorTable& GavelinSelectorTable() {
    static const ModuleSelectorTable served{kEntries, kEntryCount};
    static const ModuleSelectorTable none{nullptr, 0};
    return gRoutines ? served : none;
}

// The former record is returned so that a caller can put it back later, as a test with its own
// routines would: install, drive the server, then pass the returned pointer in again.
const GavelinRoutines* UseGavelinRoutines(const GavelinRoutines* routines) {
    const GavelinRoutines* previous = gRoutines;
    gRoutines = routines;
    return previous;
}
