// The document's spreads, in page order.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ISpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLIST;

    virtual int32 GetSpreadCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthSpreadUID(int32 index) const = 0;
    // -1 for a spread not in the list.
    virtual int32 GetSpreadIndex(UID spread) const = 0;
    // The host's own edits of the layout; a position outside the list appends.
    virtual void InsertSpread(UID spread, int32 position) = 0;
    virtual void RemoveSpread(UID spread) = 0;
};
