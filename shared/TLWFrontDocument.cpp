/*
 * Gives fixed answers: no front document, zero pages, an empty page name.
 */
#include "TLWFrontDocument.h"

IDocument* GetFrontDocument() {
    return nullptr;
}

int32 TLWGetPageCount(IDocument* document) {
    return document ? 0 : -1;
}

void TLWGetPageName(PMString& name, IDocument*, int32) {
    name.Clear();
}
