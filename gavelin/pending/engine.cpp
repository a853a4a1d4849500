// Temporary bodies of the engine's routines whose owners come later: none does anything, and each
// status routine answers "not processed".
#include "engine/RuleStore.h"

int16 InitRuleStore() {
    return -1018;
}

void FreeAllRuleSets() {}

int16 SelectRuleSet(ConstStringPtr, ConstStringPtr) {
    return -1018;
}

int16 CreateRuleSet(ConstStringPtr) {
    return -1018;
}

int16 DeleteRuleSet(ConstStringPtr) {
    return -1018;
}

int16 CopyRuleSet(ConstStringPtr, ConstStringPtr) {
    return -1018;
}

int16 RenameRuleSet(ConstStringPtr, ConstStringPtr) {
    return -1018;
}

int16 RuleSetExists(ConstStringPtr) {
    return -1018;
}

int16 GetRuleSetName(StringPtr, int32) {
    return -1018;
}

int16 GetRuleEntryAt(ConstStringPtr, StringPtr, int16*, int32) {
    return -1018;
}

#include "engine/RuleEvaluation.h"

int16 RunLinkRule(RuleContextRecord*, Ptr*, int32*, int16*, RuleActionList*, RuleActionList*, int16*) {
    return -1018;
}

int16 RunFrameRule(RuleContextRecord*, int16*, RuleActionList*, RuleActionList*, int16*) {
    return -1018;
}

int16 RunPageRule(IDocument*, RuleContextRecord*, int16*, RuleActionList*, RuleActionList*) {
    return -1018;
}

#include "engine/RuleActions.h"

int16 ApplyCharStyleToText(ITextModel*, int32, int32, const char*, int32, ConstStringPtr, const UIDRef&) {
    return -1018;
}

int16 ApplyParaStyleToText(ITextModel*, int32, int32, const char*, int32, ConstStringPtr, const UIDRef&) {
    return -1018;
}

int16 ChangeTextCase(ITextModel*, int32, int32, const char*, int32, ConstStringPtr, const UIDRef&) {
    return -1018;
}

#include "engine/SerializedRuleSet.h"

int16 SerializeRuleSet(Ptr*, int32*) {
    return -1018;
}

int16 LoadRuleSet(ConstStringPtr, Ptr, int32) {
    return -1018;
}

#include "engine/RuleChecks.h"

int16 CountUnknownLinkNames(ConstStringPtr, int32*, StringPtr) {
    return -1018;
}

int16 CheckRule(ConstStringPtr, ConstStringPtr, int16, RuleProblemList*) {
    return -1018;
}

int16 CollectReferencedLinkNames(ConstStringPtr, ConstStringPtr, LinkNameList*, LinkNameList*) {
    return -1018;
}

#include "engine/RuleTags.h"

int16 ReadFrameRuleTag(const UIDRef&, objectRuleSlugRec*, RuleActionTypeList*) {
    return -1018;
}

int16 ReadPageRuleTag(IDocument*, int32, objectRuleSlugRec*, RuleActionTypeList*) {
    return -1018;
}

int16 WriteFrameRuleTag(const UIDRef&, const objectRuleSlugRec*) {
    return -1018;
}

int16 WritePageRuleTag(IDocument*, int32, const objectRuleSlugRec*) {
    return -1018;
}

int16 RemoveFrameRuleTag(const UIDRef&) {
    return -1018;
}

int16 RemovePageRuleTag(IDocument*, int32) {
    return -1018;
}

#include "engine/RuleTagReport.h"

int16 BuildRuleTagReport(IDocument*, RuleTagReportList*) {
    return -1018;
}

#include "engine/RulesSupport.h"

int16 SettlePrefsRoot() {
    return -1018;
}

// No button chosen: the message is not shown.
int16 ShowAlertByKind(ConstStringPtr, int16) {
    return 0;
}

#include "engine/RulesPrefs.h"

int16 LoadRulesPrefs() {
    return -1018;
}

int16 SaveRulesPrefsFile() {
    return -1018;
}

int16 ResetRulesPrefs() {
    return -1018;
}
