/*
 * Keeps one error code and its message for the whole process, set together and read separately.
 * Setting kSuccess empties the message even when one is passed; the last two strings are ignored.
 */
#include "ErrorUtils.h"

namespace {
struct GlobalError {
    ErrorCode code = kSuccess;
    PMString message;
};

GlobalError& Global() {
    static GlobalError error;
    return error;
}
} // namespace

void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code, const PMString* message, const PMString*,
                                      const PMString*) {
    Global().code = code;
    Global().message = message && code != kSuccess ? *message : PMString("", PMString::kNoTranslate);
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode() {
    return Global().code;
}

PMString ErrorUtils::PMGetGlobalErrorString() {
    return Global().message;
}
