// The host's global error code: the one result that callers deep in a chain of host calls (a command's
// notification, a document-signal responder) leave for the operation that called them.
#pragma once

#include "ErrorCode.h"
#include "PMString.h"

class ErrorUtils {
public:
    // Sets the code (kSuccess clears it) with an optional message.
    static void PMSetGlobalErrorCode(ErrorCode code, const PMString* message = nullptr,
                                     const PMString* object = nullptr, const PMString* extra = nullptr);
    static ErrorCode PMGetGlobalErrorCode();
    // The message that came with the code; empty when none did.
    static PMString PMGetGlobalErrorString();
};
