/*
 * Answers questions about the front document and its pages through the host's layout utilities and
 * the document's page list.
 */
#include "widgets/TLWFrontDocument.h"

#include "IDocument.h"
#include "ILayoutUIUtils.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

IDocument* GetFrontDocument() {
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    return layout ? layout->GetFrontDocument() : nullptr;
}

int32 TLWGetPageCount(IDocument* document) {
    if (!document)
        return -1;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // A document without a page list counts 0 pages, so -1 keeps its meaning of no document.
    return pages ? pages->GetPageCount() : 0;
}

void TLWGetPageName(PMString& name, IDocument* document, int32 pageIndex) {
    // Cleared before the checks, so an early return never leaves the caller's old text.
    name.Clear();
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (!pages)
        return;
    const UID page = pages->GetNthPageUID(pageIndex);
    if (page.IsValid())
        pages->GetPageString(page, &name);
}
