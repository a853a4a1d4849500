// Table utilities (interface 0xB624 on the utilities boss).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"

class ITableModel;
class ITextModel;

class ITableUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEUTILS;
    // The table whose cell holds the text at `at` (counted), or null when it lies in no cell.
    virtual ITableModel* QueryTableModel(const ITextModel* model, TextIndex at) const = 0;
};
