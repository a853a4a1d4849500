// The master-spread utility (0x1413 through UtilsBoss): the document's masters, how masters are based on
// one another, which pages use them, and the command that turns the master items a page shows into
// local items of the page.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ICommand;

// The override command's failure when a copy would land on a locked layer.
constexpr ErrorCode kMasterItemLayerLockedError = 0xFE0A00;

// What an override copies of each master item besides the item itself (the override command's options).
enum OverrideMasterItemsOption : int32 {
    kOverrideCopiesText = 2,     // a text frame's story
    kOverrideCopiesTagData = 4,  // the plug-ins' tag data of both modes
    kOverrideCopiesSlugData = 8, // the item's attribute list, where slug records and item tests live
    kOverrideCopiesAll = kOverrideCopiesText | kOverrideCopiesTagData | kOverrideCopiesSlugData
};

class IMasterSpreadUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREADUTILS;

    // The master spreads of the document of `database`, in the master spread list's order; the count.
    virtual int32 GetMasterSpreads(IDataBase* database, UIDList* masters) const = 0;
    // Whether `master` is based on `other`, directly or through the masters it is based on; a master is
    // not based on itself.
    virtual bool16 IsBasedOn(const UIDRef& master, UID other) const = 0;
    // The masters `master` is based on, the nearest first; the count.
    virtual int32 GetBasedOnMasters(const UIDRef& master, UIDList* basedOn) const = 0;
    // How many of the document's pages (master pages not counted) have one of the masters applied.
    virtual int32 CountPagesUsingMasters(const UIDList& masters) const = 0;
    // A new command (counted) that copies onto each listed page the master items it shows, of its master
    // and of the masters that one is based on: `masterSpread` limits it to the items of one of them
    // (kInvalidUID: all); `options` says what else is copied (OverrideMasterItemsOption). Null for an
    // empty list.
    virtual ICommand* CreateOverrideMasterItemsCmd(const UIDList& pages, UID masterSpread,
                                                   int32 options) const = 0;
};
