// The duplicate utility (on the utility boss): makes the command that copies page items.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class ICommand;

class IDuplicateCmdUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDUPLICATECMDUTILS;

    // A duplicate command (kDuplicateCmdBoss, counted) for `items`: each is copied with everything it
    // holds, moved by `offset` (spread coordinates), frontmost onto `layer` of its spread (kInvalidUID:
    // the item's own layer; a group's member stays in its group). After processing, the command's item
    // list holds the copies, in the order of `items`. `option` is kept in the command's data.
    virtual ICommand* CreateDuplicateCommand(const UIDList& items, const PMPoint& offset, UID layer,
                                             bool16 option) const = 0;
};
