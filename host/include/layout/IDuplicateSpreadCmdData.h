// The data of the duplicate-spread command (kDuplicateSpreadCmdBoss, 1323). The command's item list
// holds the spreads to copy, in page order; each copy comes with its pages, every item on it (groups,
// anchored and inline items, placed graphics with their links), the stories its frames show (text,
// runs, data tags each with a blob of its own, tables, owned items), slug records and tag data, and
// the threads among the copied frames. The copies land in the target document (today: the spreads'
// own) at `position`: 0 after the last spread, n > 0 before the spread at index n (after the last
// spread when there is none). After processing, the item list holds the copies in order.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDuplicateSpreadCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDUPLICATESPREADCMDDATA;

    enum : int32 { kAfterLastSpread = 0 };

    virtual void Set(const UIDRef& targetDocument, int32 position) = 0;
    virtual UIDRef GetTargetDocument() const = 0;
    virtual int32 GetPosition() const = 0;
};
