#include "walkers/document/LVTRDocumentActions.h"

int32 ReapplyMasterToPages(UIDRef*, int32*) {
    return 1;
}
