// The document's pages in page order: the pages of its spreads, spread after spread. Master pages are
// not among them.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IPageList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGELIST;

    virtual int32 GetPageCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthPageUID(int32 index) const = 0;
    // -1 for a page not in the list.
    virtual int32 GetPageIndex(UID page) const = 0;
    // The page's name: its page number ("1" for the first page); empty for a page not in the list.
    virtual void GetPageString(UID page, PMString* name) const = 0;
};
