// A table (kTableModelBoss, an object of the document): rows, columns and cell regions, anchored at one
// character (kTextChar_Table) of its story, whose threads hold its cells' text in row order, one per
// region.
#pragma once

#include "ErrorCode.h"
#include "IPMUnknown.h"
#include "TableTypes.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ITextModel;
class ITextStoryThread;

class ITableModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEMODEL;

    virtual int32 GetTotalRows() const = 0;
    virtual int32 GetTotalCols() const = 0;
    virtual bool16 IsValidRow(int32 row) const = 0;
    virtual bool16 IsValidColumn(int32 column) const = 0;
    // The region that covers the cell; kInvalidGridID outside the table.
    virtual GridID GetGridID(const GridAddress& at) const = 0;
    // The region's first (top left) cell, its anchor; (-1, -1) for no such region.
    virtual GridAddress GetGridAddress(GridID id) const = 0;
    // The cells of the region that covers `at`; empty outside the table.
    virtual GridArea GetCellArea(const GridAddress& at) const = 0;
    // True for the top left cell of its region.
    virtual bool16 IsAnchor(const GridAddress& at) const = 0;
    // The thread of the region's text (counted), or null.
    virtual ITextStoryThread* QueryTextStoryThread(GridID id) const = 0;
    // The story that holds the table's anchor and its cells' threads.
    virtual UID GetStoryUID() const = 0;
    // The anchor's index in the story; -1 when the table stands in none.
    virtual TextIndex GetAnchorIndex() const = 0;
    virtual int32 CountRegions() const = 0;
    // The host's own edits, made by the table building (host/control/HostText.h).
    virtual void SetUp(UID story, int32 rows, int32 columns) = 0;
    // Merges the area into one region; kFalse when it cuts a region or lies outside the table.
    virtual bool16 MergeCells(const GridArea& area) = 0;
};

// The text of a table's cells (interface 0xB64F on the table): the story that holds it.
class ITableTextContainer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLETEXTCONTAINER;
    // The story (counted), or null.
    virtual ITextModel* QueryTextModel() const = 0;
};

// The table's own attributes (table-level data): bosses held by the table, one of each class.
class ITableAttrAccessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEATTRACCESSOR;
    // Interface `iid` of the table's attribute of class `cls` (counted), or null.
    virtual IPMUnknown* QueryAttribute(ClassID cls, PMIID iid) const = 0;
    virtual int32 CountAttributes() const = 0;
    virtual ClassID GetNthAttributeClass(int32 n) const = 0;
};

class AttributeBossList;

class ITableAttrModifier : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEATTRMODIFIER;
    // True while the table takes changes (it lies in a document).
    virtual bool16 CanModify() const = 0;
    // Puts copies of the list's bosses on the table, each in place of one of its class; an undoable
    // change of the table. kFailure for no list, or a table that takes no change.
    virtual ErrorCode ApplyOverrides(const AttributeBossList* attributes) = 0;
    virtual ErrorCode ClearOverride(ClassID cls) = 0;
};
