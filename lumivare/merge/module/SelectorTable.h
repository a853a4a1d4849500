// Every selector the module server knows, as data: its number, whether the switch guards it (tests the
// result record before anything else), the operating mode it makes active first, the other number of
// the same operation, and its handler. A number not in the table is unknown: status 0, nothing done.
#pragma once

#include "merge/module/ModuleCall.h"

enum class SelectorClass : uint8 {
    kUnguarded, // runs at once on the areas its row needs
    kGuarded,   // ends with status -1 when the result record is null
};

enum class SelectorMode : uint8 {
    kAny,     // runs in whatever mode is active
    kVDP,     // makes the "VDP" mode active first
    kCatalog, // makes the "Catalog" mode active first
};

// The areas an unguarded selector reads; one that is null ends the call with status -1.
constexpr uint8 kNeedsNothing = 0;
constexpr uint8 kNeedsRecord = 1;
constexpr uint8 kNeedsData = 2;

// A handler answers the 16-bit code the switch writes into the result record.
using SelectorHandler = int16 (*)(const ModuleCall& call);

struct SelectorRow {
    int16 number;
    SelectorClass selectorClass;
    SelectorMode mode;
    int16 twin; // 0 when the operation has one number
    uint8 needs;
    uint8 writesResult; // 0: the result record stays as the handler left it
    SelectorHandler handler;
};

// The row of the selector, or null when the server does not know it.
const SelectorRow* FindSelectorRow(int32 selector);
// The whole table, in ascending selector order.
const SelectorRow* SelectorRows(int* count);
