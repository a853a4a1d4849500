// A file read or written through one buffer: the reader and writer of every pass of an index build.
// The buffer holds a window of the file; a reader consumes it from `position` to `count`, a writer
// fills it up to `count` and sets `full` when the next thing would not fit. The state block is a
// per-pass record the pass keeps beside the file (the record splitter keeps its RecordScanState there).
#pragma once

#include "portability/TLWTypes.h"

struct BufferedFile {
    int16 refNum;       // file layer reference number, 0 when none
    int32 filePosition; // file position of the buffer's first byte
    uint8* buffer;
    int32 capacity;   // bytes the buffer can hold
    int32 count;      // bytes it holds
    int32 position;   // next byte to read
    uint8 full;       // writer: the buffer has no room for the next record
    uint8 noMoreData; // reader: nothing follows the buffer; writer: finished
    Ptr state;        // the pass's state block, zeroed at open, or null
    int32 stateSize;
};
