// The batch processor on the host's session: any plug-in of the maker can own it; the main plug-in does
// from start-up to shutdown. Its list and run operations follow these in the interface.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"

constexpr PMIID IID_ITLXBATCHPROCESSOR{0x1B9D02};

class ITLXBatchProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITLXBATCHPROCESSOR;

    // Makes the caller the owner; 0.
    virtual int32 SetOwner(int32 ownerID, PMString title) = 0;
    // Gives the ownership up; 0.
    virtual int32 ClearOwner(int32 ownerID) = 0;
};
