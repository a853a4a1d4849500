// What a page item offers for its own removal (interface 0x2C0A): the command that deletes it with
// whatever it holds.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class ICommand;

class IScrapItem : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRAPITEM;

    // A new command (counted), ready to process, that deletes this item; null when the item is in no
    // database.
    virtual ICommand* GetDeleteCmd() const = 0;
};
