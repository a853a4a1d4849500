// The names of rule actions, as the rules editor shows them and the alerts quote them.
#pragma once

#include "portability/TLWTypes.h"

// The action's name into the 256-byte buffer; empty for 3, 12, 19 and types outside 1 to 33.
void ActionTypeToName(int16 type, StringPtr name);
