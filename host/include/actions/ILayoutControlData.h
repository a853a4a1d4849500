// What a layout view shows: its document and its current page, the document's first page until another
// is made current. A view is no part of the document: going to a page changes nothing of it. The view's
// subject tells, on this interface's protocol, that going to a page changed the current spread
// (kLayoutSpreadChangedMessage, sent first) and the current page (kLayoutPageChangedMessage).
#pragma once

#include "IPMUnknown.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class IDocument;

constexpr ClassID kLayoutSpreadChangedMessage{0xFE0720};
constexpr ClassID kLayoutPageChangedMessage{0xFE0721};

class ILayoutControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTCONTROLDATA;

    // Uncounted.
    virtual IDocument* GetDocument() const = 0;
    // The current page: a page of the document's page list (when the page made current was deleted
    // since, the first page again); kInvalidUID for a document without pages.
    virtual UID GetPage() const = 0;
    // The spread that holds the current page.
    virtual UIDRef GetSpreadRef() const = 0;
    // Makes a page of the document's page list current; kFalse (nothing changes) for any other UID.
    virtual bool16 SetPage(UID page) = 0;
};
