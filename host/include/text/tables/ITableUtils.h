// Table utilities (interface 0xB624 on the utilities boss).
#pragma once

#include "IPMUnknown.h"
#include "PMRect.h"
#include "TableTypes.h"
#include "TextIDs.h"

class ITableModel;
class ITextModel;

class ITableUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEUTILS;
    // The table whose cell holds the text at `at` (counted), or null when it lies in no cell.
    virtual ITableModel* QueryTableModel(const ITextModel* model, TextIndex at) const = 0;
    // The cell of `table` laid out under `spreadPoint` (the coordinates of the spread that shows it), as
    // the composer last laid the table; false when no cell of it is shown there.
    virtual bool16 GetCellAtPoint(const ITableModel* table, const PMPoint& spreadPoint,
                                  GridAddress* cell) const = 0;
};
