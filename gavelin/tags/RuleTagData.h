// What the rule tag data objects of frames and pages hold, and the one stream form both persistent
// variants share:
//   int32 kind; PMString owner, attribute 1, attribute 2, spare (the host's string form);
//   int32 data length n; n bytes of data.
// The name is never streamed. It comes from documents: a length below 0 or past the stream's end makes
// the stream bad and leaves no buffer.
#pragma once

#include "IPMStream.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

struct RuleTagDataFields {
    PMString name;
    int32 kind = 0;
    PMString owner;
    PMString attr1;
    PMString attr2;
    PMString spare;
    int32 length = 0; // the buffer's size, 0 without one
    Ptr data = nullptr;
    PMString display;
};

// Frees the buffer and leaves none.
void FreeRuleTagBuffer(Ptr* data);
// A new copy of `data` (size `length`), null without data or memory.
Ptr CopyRuleTagBuffer(Ptr data, int32 length);

void XferRuleTagData(IPMStream* stream, RuleTagDataFields& fields);
