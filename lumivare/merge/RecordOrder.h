// Which data record lands on which page position: label sorting rewrites the active record index
// before the merge; during the merge the page table turns a page into its record number, and in the
// stack modes a label position into the first record of its stack.
#pragma once

#include "portability/TLWTypes.h"

// The record number page n of the output document holds, or -1.
int32 RecordNumberForPageSlot(int32 n);
// The first record of the stack at label position a (1-based), or -1.
int32 FirstRecordOfStack(int32 a);
