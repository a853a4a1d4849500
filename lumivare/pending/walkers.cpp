#include "walkers/document/LVTRDocumentActions.h"

int32 ReapplyMasterToPages(UIDRef*, int32*) {
    return 1;
}

int16 PageHasRuleActions(IDocument*, int32) {
    return 0;
}

uint16 IsAnchoredObject(const UIDRef&) {
    return 0;
}

uint16 FindCloneGroupValue(const UIDRef&) {
    return 0;
}

int32 ChangeKeysInPageItem(IHierarchy*, ConstStringPtr, int16) {
    return 0;
}

#include "walkers/callbacks/LVTRPageItemTextPass.h"

int32 RunPageItemTextPass(IDataBase*, UID, IStoryCallback*, IFrameCallback*, int16*) {
    return 0;
}
