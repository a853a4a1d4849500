// What a table selection acts on: one table and an area of its cells. On the table selection boss.
#pragma once

#include "IPMUnknown.h"
#include "SelectionIDs.h"
#include "TableTypes.h"
#include "UIDRef.h"

class ITableTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLETARGET;

    // An empty UIDRef, and an empty area, once the selection has moved on.
    virtual UIDRef GetModel() const = 0;
    virtual GridArea GetRange() const = 0;
};
