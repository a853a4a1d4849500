/*
 * Passes progress calls to the installed display, if there is one, and hands the caller's status
 * back either way; the display has no means to alter it.
 */
#include "foundation/interfaces/LVTRProgress.h"

#include "portability/TLWStringUtils.h"

namespace {
ILVTRProgress* gProgress = nullptr;
} // namespace

int16 ShowProgress(ConstStringPtr message, int16 position, uint8 show, uint8 cancel, int16 status,
                   uint8 dialogKind) {
    if (show && gProgress)
        gProgress->Show(message, position, cancel, dialogKind);
    return status;
}

int16 UpdateProgressByKey(const char* key, int16 position, uint8 show, uint8 cancel, int16 status,
                          uint8 dialogKind) {
    Str255 message;
    // Leaves a valid empty Pascal string should the lookup write nothing.
    message[0] = 0;
    TLWGetTranslatedPString(key, message);
    return ShowProgress(message, position, show, cancel, status, dialogKind);
}

ILVTRProgress* UseLVTRProgress(ILVTRProgress* progress) {
    ILVTRProgress* previous = gProgress;
    gProgress = progress;
    return previous;
}
