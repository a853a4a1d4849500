#include "foundation/LVTRRulesClient.h"

int16 NotifyRulesChanged() {
    return -1018;
}
