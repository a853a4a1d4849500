// Temporary bodies of the engine's routines whose owners come later: none does anything, and each
// status routine answers "not processed".
#include "engine/RuleActions.h"

// Nothing is done to the item, the page or the data, and the list goes on.
int16 PerformItemAction(int16, const char*, Ptr*, int32*, const int16*, const RuleContextRecord*, bool*) {
    return 0;
}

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
