// Temporary bodies of the engine's routines whose owners come later: none does anything, and each
// status routine answers "not processed".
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

#include "engine/RuleTagReport.h"

int16 BuildRuleTagReport(IDocument*, RuleTagReportList*) {
    return -1018;
}
