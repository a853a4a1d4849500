// Temporary bodies of the rules user interface's routines: there is no palette yet to show.
#include "ui/RulesPalette.h"

void ShowRulesPalette(int16) {}

int16 IsRulesPaletteVisible() {
    return 0;
}

#include "ui/RulesConditionEditor.h"

// There is no editor yet: the condition stays as it is.
void OpenConditionEditor(WidgetID) {}
