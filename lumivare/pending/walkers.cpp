#include "walkers/document/LVTRDocumentActions.h"

int32 ChangeKeysInPageItem(IHierarchy*, ConstStringPtr, int16) {
    return 0;
}

#include "walkers/callbacks/LVTRPageItemTextPass.h"

int32 RunPageItemTextPass(IDataBase*, UID, IStoryCallback*, IFrameCallback*, int16*) {
    return 0;
}

