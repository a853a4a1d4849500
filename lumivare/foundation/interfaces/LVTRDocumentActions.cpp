#include "foundation/interfaces/LVTRDocumentActions.h"

namespace {
int32 NoKeysChanged(IHierarchy*, ConstStringPtr, int16) {
    return 1;
}

int16 NoPageRule(IDocument*, int32) {
    return 0;
}

constexpr DocumentActions kNoDocumentActions = {&NoKeysChanged, &NoPageRule};
// Constant-initialised, so that an action run while other objects are still being set up finds the
// stand-in rather than nothing.
const DocumentActions* gDocumentActions = &kNoDocumentActions;
} // namespace

const DocumentActions& GetDocumentActions() {
    return *gDocumentActions;
}

const DocumentActions* UseDocumentActions(const DocumentActions* actions) {
    const DocumentActions* previous = gDocumentActions == &kNoDocumentActions ? nullptr : gDocumentActions;
    gDocumentActions = actions ? actions : &kNoDocumentActions;
    return previous;
}
