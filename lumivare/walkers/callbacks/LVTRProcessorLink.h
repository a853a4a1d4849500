// What the link processors set up as they start: the link record each link of a walk is decoded into,
// and the definition in effect that tells what the links name.
#pragma once

#include "links/LVTRLinkRecord.h"
#include "portability/TLWMemory.h"

struct RecordDefinition;

// A link record whose aux-key handle lives as long as the processor: every link decoded into it reuses
// the one handle. A processor whose handle could not be made (memory ran out) leaves its status at 1.
struct ProcessorLinkRecord : dbLinkRec {
    ProcessorLinkRecord() : dbLinkRec{} { auxKeys = TLWNewHandle(0); }
    ~ProcessorLinkRecord() {
        if (auxKeys)
            TLWDisposeHandle(auxKeys);
    }
    ProcessorLinkRecord(const ProcessorLinkRecord&) = delete;
    ProcessorLinkRecord& operator=(const ProcessorLinkRecord&) = delete;
};

// The definition in effect, the engine status (LastStatus) chained through its lookup; null when the
// current set has none of that name.
RecordDefinition* FindEffectiveDefinition();
