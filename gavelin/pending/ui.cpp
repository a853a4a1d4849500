// Temporary bodies of the rules user interface's routines: there is no palette yet to show.
#include "ui/RulesPalette.h"

void ShowRulesPalette(int16) {}

int16 IsRulesPaletteVisible() {
    return 0;
}

#include "ui/RulesBuilderDialog.h"

// Not shown: the store stays as it is, with the set and rule made current.
int16 OpenRulesBuilderDialog() {
    return 0;
}

#include "ui/TestRuleDialog.h"

// Not shown: the condition's actions are performed, as they would be without the ask flag.
void RunTestRuleDialog(RuleAskRecord* ask) {
    if (ask)
        ask->answer = 1;
}
