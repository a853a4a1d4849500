#include "walkers/document/LVTRDocumentActions.h"
#include "walkers/document/LVTRPageInfo.h"
#include "walkers/document/LVTRTextQueries.h"

int32 ReapplyMasterToPages(UIDRef*, int32*) {
    return 1;
}

void GetPageItemPageInfo(UIDRef*, int32* pageIndex, int32* spreadIndex, StringPtr pageName,
                         StringPtr documentName, int16, int16, int16, bool16* isMasterPage) {
    if (pageIndex)
        *pageIndex = -1;
    if (spreadIndex)
        *spreadIndex = -1;
    if (pageName)
        pageName[0] = 0;
    if (documentName)
        documentName[0] = 0;
    if (isMasterPage)
        *isMasterPage = kFalse;
}

int16 FindSpreadOfPage(IDocument*, int32, int32* spreadIndex) {
    if (spreadIndex)
        *spreadIndex = -1;
    return 0;
}

void GetTextFrameText(const UIDRef&, PMString* text, int32, int32) {
    if (text)
        text->Clear();
}
