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

// The error record of the processors that report on links (the conversions, proofs, reports): no
// processor sets it, so GetErrorInfo answers 0 and an empty text.
class LVTRProcessorErrorRecord {
public:
    // `text` (may be null) takes a Pascal string of up to 255 characters.
    virtual void GetErrorInfo(int16* code, StringPtr text);

protected:
    LVTRProcessorErrorRecord() = default;
    ~LVTRProcessorErrorRecord() = default;

    int16 errorCode = 0;
    Str255 errorText = {0};
};

// The definition in effect, the engine status (LastStatus) chained through its lookup; null when the
// current set has none of that name.
RecordDefinition* FindEffectiveDefinition();
