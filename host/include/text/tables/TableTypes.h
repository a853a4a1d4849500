// Places in a table: cells by row and column from 0, a cell region's identity, and areas of cells.
#pragma once

#include "PMTypes.h"

struct GridAddress {
    int32 row = 0;
    int32 col = 0;
    GridAddress() = default;
    GridAddress(int32 r, int32 c) : row(r), col(c) {}
    bool operator==(const GridAddress& other) const { return row == other.row && col == other.col; }
    bool operator!=(const GridAddress& other) const { return !(*this == other); }
};

// A cell region (one cell, or cells merged into one) of a table; stays the region's while it lives.
using GridID = int32;
constexpr GridID kInvalidGridID = 0;

// The rows from topRow up to but not including bottomRow, and the columns from leftCol up to but not
// including rightCol.
struct GridArea {
    int32 topRow = 0;
    int32 leftCol = 0;
    int32 bottomRow = 0;
    int32 rightCol = 0;
    GridArea() = default;
    GridArea(int32 top, int32 left, int32 bottom, int32 right)
        : topRow(top), leftCol(left), bottomRow(bottom), rightCol(right) {}
    bool IsEmpty() const { return bottomRow <= topRow || rightCol <= leftCol; }
    bool Contains(const GridAddress& at) const {
        return at.row >= topRow && at.row < bottomRow && at.col >= leftCol && at.col < rightCol;
    }
    bool operator==(const GridArea& other) const {
        return topRow == other.topRow && leftCol == other.leftCol && bottomRow == other.bottomRow &&
               rightCol == other.rightCol;
    }
};
