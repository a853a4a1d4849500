// Temporary bodies of the engine's routines whose owners come later: none does anything, and each
// status routine answers "not processed".
#include "engine/RuleTagReport.h"

int16 BuildRuleTagReport(IDocument*, RuleTagReportList*) {
    return -1018;
}
