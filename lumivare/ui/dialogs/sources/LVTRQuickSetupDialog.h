// Opening the quick setup dialog (view 264), which edits the detected settings and field rows of a
// delimited data file before they become the current record definition.
#pragma once

#include "portability/TLWTypes.h"

struct QuickSetupBlock;

constexpr int32 kQuickSetupDialogRsrcID = 264;

// The quick setup from the menu or the definitions dialog.
OSErr RunDataSourceSetup();
// Whether the last quick setup dialog was confirmed (cleared when the next one opens).
bool QuickSetupWasConfirmed();
// Runs dialog 264 over a copy of the block; 0 when confirmed, 0xFFFF otherwise.
int32 RunQuickSetupDialog(const uint8* buffer, int32 length, const QuickSetupBlock* block, uint8 remap);
