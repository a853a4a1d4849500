// A page item's attribute bosses: bosses without a UID that the item holds in its own state, at most one
// of each class, in class order. A plug-in's resources may add implementations to an attribute class;
// they are saved with the item, and a change of one is a change of the item (undone with it).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IAttributeBossList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRIBUTEBOSSLIST;

    virtual int32 GetBossCount() const = 0;
    // kInvalidClass outside the list.
    virtual ClassID GetNthBossClass(int32 index) const = 0;
    // Interface `iid` of the item's attribute boss of class `cls` (counted); null when the item has
    // none, or its class is defined by a module missing in this run.
    virtual IPMUnknown* QueryBoss(ClassID cls, PMIID iid) const = 0;
    // The host's own edits. AddBoss gives the item a new attribute boss of class `cls`; kFalse when it
    // has one already or no module defines the class. RemoveBoss: kFalse when it has none.
    virtual bool16 AddBoss(ClassID cls) = 0;
    virtual bool16 RemoveBoss(ClassID cls) = 0;
    // Gives the item a copy of `attribute`'s boss (a boss without UID, as IGraphicAttributeUtils makes
    // them) in place of one of its class; kFalse, nothing changed, for null or a class not defined.
    virtual bool16 ApplyBoss(const IPMUnknown* attribute) = 0;
};
