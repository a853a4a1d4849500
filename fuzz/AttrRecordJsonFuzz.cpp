// The criteria-and-actions records of action frames and variable tables, as documents store them:
// each decoder reads exactly the block's bytes; a text that decodes encodes to a text that decodes to
// the same record.
#include "FuzzHost.h"

#include "links/LVTRAttributeRecords.h"
#include "portability/TLWMemory.h"

#include <cstdlib>
#include <cstring>

namespace {
bool SameList(const std::vector<CritActionItem>& a, const std::vector<CritActionItem>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].item != b[i].item || a[i].context != b[i].context || a[i].arg != b[i].arg)
            return false;
    return true;
}

Ptr Block(const uint8_t* data, size_t size) {
    Ptr block = TLWNewPtr(static_cast<uint32>(size));
    if (block && size)
        std::memcpy(block, data, size);
    return block;
}

template <typename Record>
void RoundTrip(const uint8_t* data, size_t size, int (*decode)(Ptr, int16, Record*, int16),
               int (*encode)(const Record*, Ptr*)) {
    Ptr text = Block(data, size);
    if (!text)
        return;
    Record first;
    if (decode(text, 1, &first, 0) != 0 || first.status != 0)
        return;
    Ptr again = nullptr;
    if (encode(&first, &again) != 0 || !again)
        std::abort();
    Record second;
    if (decode(again, 1, &second, 0) != 0 || second.status != 0 ||
        !SameList(first.critList, second.critList) || !SameList(first.actionList, second.actionList))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > (1u << 20))
        return 0;
    RoundTrip<ActionFrameAttrRec>(data, size, DecodeActionFrameAttrRec, EncodeActionFrameAttrRec);
    RoundTrip<VarTableAttrRec>(data, size, DecodeVarTableAttrRec, EncodeVarTableAttrRec);
    return 0;
}
