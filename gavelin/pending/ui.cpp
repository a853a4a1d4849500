// Temporary bodies of the rules user interface's routines: there is no palette yet to show.
#include "ui/RulesPalette.h"

void ShowRulesPalette(int16) {}

int16 IsRulesPaletteVisible() {
    return 0;
}
