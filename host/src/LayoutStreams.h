// Streaming the UIDs that layout objects keep of each other.
#pragma once

#include "IPMStream.h"
#include "UIDRef.h"

#include <vector>

namespace host {
void XferUID(IPMStream* stream, UID& uid);
// An int32 count and the UIDs. A negative count ends the stream; a count the stream cannot satisfy
// reads what is there and ends it, never reserving more than it read.
void XferUIDs(IPMStream* stream, std::vector<UID>& uids);

// An ordered list of UIDs, as the layout lists keep them.
class UIDSequence {
public:
    int32 Count() const { return static_cast<int32>(fUIDs.size()); }
    UID At(int32 index) const {
        return index >= 0 && index < Count() ? fUIDs[static_cast<size_t>(index)] : kInvalidUID;
    }
    int32 IndexOf(UID uid) const;
    // A position outside the list appends.
    void Insert(UID uid, int32 position);
    // False when the UID is not in the list.
    bool Remove(UID uid);
    void Xfer(IPMStream* stream) { XferUIDs(stream, fUIDs); }

private:
    std::vector<UID> fUIDs;
};
} // namespace host
