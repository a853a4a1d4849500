#include "links/LVTRActionFrames.h"

int32 CollectActionFrames(const UIDRef&, int16, int32* count) {
    if (count)
        *count = 0;
    return 0;
}

int16 ApplyActionFrames(IDocument*) {
    return 0;
}

int16 AppendPendingActionFrames() {
    return 0;
}

int16 ApplyVarTables(ITextModel*) {
    return 0;
}
