/*
 * Moves UIDs between memory and a stream, with the same calls for reading and writing, and edits
 * an ordered UID list by linear search.
 */
#include "LayoutStreams.h"

#include <algorithm>

namespace host {
void XferUID(IPMStream* stream, UID& uid) {
    uint32 value = uid.Get();
    stream->XferInt32(value);
    if (stream->IsReading())
        uid = UID(value);
}

void XferUIDs(IPMStream* stream, std::vector<UID>& uids) {
    int32 count = static_cast<int32>(uids.size());
    stream->XferInt32(count);
    if (stream->IsWriting()) {
        for (UID& uid : uids)
            XferUID(stream, uid);
        return;
    }
    // Reading replaces what the list held, even when the count turns out negative.
    uids.clear();
    if (count < 0) {
        stream->SetStreamState(IPMStream::kStreamEnd);
        return;
    }
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        UID uid;
        XferUID(stream, uid);
        // The UID of a failed read is dropped: a count of 5 with 2 UIDs present leaves 2.
        if (stream->IsGood())
            uids.push_back(uid);
    }
}

int32 UIDSequence::IndexOf(UID uid) const {
    const auto found = std::find(fUIDs.begin(), fUIDs.end(), uid);
    return found == fUIDs.end() ? -1 : static_cast<int32>(found - fUIDs.begin());
}

void UIDSequence::Insert(UID uid, int32 position) {
    // In a list of 3, positions -1 and 7 both become 3, the end.
    if (position < 0 || position > Count())
        position = Count();
    fUIDs.insert(fUIDs.begin() + position, uid);
}

bool UIDSequence::Remove(UID uid) {
    const auto found = std::find(fUIDs.begin(), fUIDs.end(), uid);
    if (found == fUIDs.end())
        return false;
    fUIDs.erase(found);
    return true;
}
} // namespace host
