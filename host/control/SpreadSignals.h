// Sending the duplicate-spread signal, as the duplicate-spread command does after its copy.
#pragma once

#include "UIDRef.h"

namespace host {
// Calls every responder of kDuplicateSpreadSignalResponderService, in module load order.
void SendDuplicateSpreadSignal(const UIDList& sources, const UIDList& copies, bool copied);
} // namespace host
