/*
 * Holds a borrowed table of dialog callbacks, which must outlive its use here; with none in place
 * an ask is answered as cancelled and the builder stays shut.
 */
#include "engine/RuleDialogs.h"

#include "engine/RuleEvaluation.h"

namespace {
const RuleDialogs* gRuleDialogs = nullptr;
} // namespace

const RuleDialogs* UseRuleDialogs(const RuleDialogs* dialogs) {
    const RuleDialogs* previous = gRuleDialogs;
    gRuleDialogs = dialogs;
    return previous;
}

void AskBeforeRuleActs(RuleAskRecord* ask) {
    if (!gRuleDialogs) {
        ask->answer = kRulesUserAbort;
        return;
    }
    gRuleDialogs->runTestRuleDialog(ask);
}

void OpenRulesBuilder() {
    if (gRuleDialogs)
        gRuleDialogs->openRulesBuilderDialog();
}
