/*
 * Bounds a count another plug-in wrote: -1 gives 0, 40 gives 33.
 */
#include "modules/RulesModuleRecords.h"

int16 RuleActionCount(const RuleActionList& list) {
    if (list.count < 0)
        return 0;
    return list.count > kMaxRuleActions ? kMaxRuleActions : list.count;
}
