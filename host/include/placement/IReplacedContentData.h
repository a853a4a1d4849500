// The content a frame is about to lose to a pasted picture (interface 0x8C0C of kReplacedContentBoss):
// the host is handed the old content before the replace notice (kReplaceContentNoticeCmdBoss) is
// processed on it. Neither changes the document; the host keeps a record of both, which tests read
// (host::ReplacedContentNotices).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IReplacedContentData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IREPLACEDCONTENTDATA;

    virtual void Set(const UIDRef& content) = 0;
    virtual UIDRef Get() const = 0;
};
