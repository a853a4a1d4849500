// A table's rows and commands (interface on kTableModelBoss): its header and footer rows, and the
// deletion of rows and of the whole table, each one undoable command.
#pragma once

#include "ErrorCode.h"
#include "IPMUnknown.h"
#include "PMTypes.h"

constexpr PMIID IID_ITABLECOMMANDS{0xFE0650};
constexpr ClassID kDeleteTableRowsCmdBoss{0xFE0608};
constexpr ClassID kDeleteTableCmdBoss{0xFE0609};
constexpr ImplementationID kTableCommandsImpl{0xFE061E};
constexpr ImplementationID kDeleteTableRowsCmdImpl{0xFE061F};
constexpr ImplementationID kDeleteTableCmdImpl{0xFE0620};

class ITableCommands : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLECOMMANDS;

    // The header rows are the table's first rows, the footer rows its last; the others are its body
    // rows.
    virtual int32 GetHeaderRowCount() const = 0;
    virtual int32 GetFooterRowCount() const = 0;
    // The host's own edit (undoable inside a command sequence): kFalse when the two together hold more
    // than the table's rows, or a merged area reaches across the edge of either.
    virtual bool16 SetHeaderFooterRows(int32 header, int32 footer) = 0;
    // Deletes the rows first to first + count - 1 with their cells' text; header and footer rows among
    // them leave their counts. kFailure for rows outside the table, all of its rows, or a merged area
    // that reaches across the rows' edge.
    virtual ErrorCode DeleteRows(int32 first, int32 count) = 0;
    // Deletes the table, its cells' text and its anchor character.
    virtual ErrorCode DeleteTable() = 0;
};
