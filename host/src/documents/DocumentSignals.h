// Sending the document signals to the responders registered for them.
#pragma once

#include "ErrorCode.h"
#include "IDFile.h"
#include "UIDRef.h"

namespace host {
// Calls every responder of `service`, in module load order, with a signal about `document`. A
// refusable signal (before save, before revert) is refused when a responder leaves a global error
// code: the responders that had answered hear SignalFailed, and that code is the result. The global
// error code is cleared before the responders are called.
ErrorCode SendDocumentSignal(ServiceID service, const UIDRef& document, const IDFile& file,
                             bool refusable = false);
} // namespace host
