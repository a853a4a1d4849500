// The list of items the host keeps for a database (0x10817 through UtilsBoss): the page items that
// stand on a spread layer of a spread or master spread. Group members and a frame's content are not
// among them: they belong to the item that holds them.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDocumentItemList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTITEMLIST;

    // The items, spread after spread (master spreads last), back to front on each spread layer.
    virtual UIDList GetItemList(IDataBase* database) const = 0;
    virtual bool16 IsInItemList(const UIDRef& item) const = 0;
};
