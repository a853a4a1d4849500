// A signal the host sends to the responders of one service: what happened, and through the signal's
// other interfaces (the document-signal data, 3614, for document signals) what it happened to.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"

class ISignalMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISIGNALMGR;

    // The service the signal is sent for.
    virtual ServiceID GetServiceID() const = 0;
    // True for a signal sent before an operation that a responder may refuse (save, revert).
    virtual bool16 IsRefusable() const = 0;
};
