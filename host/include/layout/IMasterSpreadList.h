// The document's master spreads, in the order they were made.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IMasterSpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREADLIST;

    virtual int32 GetMasterSpreadCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthMasterSpreadUID(int32 index) const = 0;
    // -1 for a master spread not in the list.
    virtual int32 GetMasterSpreadIndex(UID masterSpread) const = 0;
    // The host's own edits; a position outside the list appends.
    virtual void InsertMasterSpread(UID masterSpread, int32 position) = 0;
    virtual void RemoveMasterSpread(UID masterSpread) = 0;
};
