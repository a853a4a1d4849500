// The attributes of a table's cells (interface 0xB619 on kTableModelBoss): bosses held by one cell
// region, one of each class, named by any cell of the region. They are saved with the table; a change is
// one undoable step.
#pragma once

#include "ErrorCode.h"
#include "IPMUnknown.h"
#include "TableTypes.h"
#include "TextIDs.h"

class AttributeBossList;

constexpr PMIID IID_ITABLECELLATTRIBUTES{0xB619};
constexpr ImplementationID kTableCellAttributesImpl{0xFE0621};

class ITableCellAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLECELLATTRIBUTES;
    // Interface `iid` of the attribute of class `cls` of the cell's region (counted), or null.
    virtual IPMUnknown* QueryCellAttribute(const GridAddress& cell, ClassID cls, PMIID iid) const = 0;
    virtual int32 CountCellAttributes(const GridAddress& cell) const = 0;
    virtual ClassID GetNthCellAttributeClass(const GridAddress& cell, int32 n) const = 0;
    // Puts copies of the list's bosses on the cell's region, each in place of one of its class, as one
    // step named "Set Cell Attributes". kFailure for no list, a cell outside the table, or a table that
    // lies in no document.
    virtual ErrorCode ApplyCellOverrides(const GridAddress& cell, const AttributeBossList* attributes) = 0;
    virtual ErrorCode ClearCellOverride(const GridAddress& cell, ClassID cls) = 0;
};
