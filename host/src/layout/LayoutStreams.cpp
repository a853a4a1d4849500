#include "LayoutStreams.h"

#include <algorithm>

namespace host {
void XferUID(IPMStream* stream, UID& uid) {
    stream->XferReference(uid);
}

void XferUIDs(IPMStream* stream, std::vector<UID>& uids) {
    int32 count = static_cast<int32>(uids.size());
    stream->XferInt32(count);
    if (stream->IsWriting()) {
        for (UID& uid : uids)
            XferUID(stream, uid);
        return;
    }
    uids.clear();
    if (count < 0) {
        stream->SetStreamState(IPMStream::kStreamEnd);
        return;
    }
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        UID uid;
        XferUID(stream, uid);
        if (stream->IsGood())
            uids.push_back(uid);
    }
}

int32 UIDSequence::IndexOf(UID uid) const {
    if (!fIndexValid) {
        fIndex.clear();
        // From the back, so that the first position of a UID listed twice is the one kept.
        for (size_t i = fUIDs.size(); i-- > 0;)
            fIndex[fUIDs[i].Get()] = static_cast<int32>(i);
        fIndexValid = true;
    }
    const auto found = fIndex.find(uid.Get());
    return found == fIndex.end() ? -1 : found->second;
}

void UIDSequence::Insert(UID uid, int32 position) {
    position = PositionFor(position);
    // Appending moves nothing: the index stays good (a UID already listed keeps its first position).
    if (position == Count() && fIndexValid)
        fIndex.emplace(uid.Get(), position);
    else
        Moved();
    fUIDs.insert(fUIDs.begin() + position, uid);
}

bool UIDSequence::Remove(UID uid) {
    const int32 index = IndexOf(uid);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

void UIDSequence::RemoveAt(int32 index) {
    if (index < 0 || index >= Count())
        return;
    // Taking the last one off moves nothing either: undoing a run of appends, or deleting the pages
    // added last, keeps the index good.
    const UID removed = fUIDs[static_cast<size_t>(index)];
    fUIDs.erase(fUIDs.begin() + index);
    if (index != Count() || !fIndexValid) {
        Moved();
        return;
    }
    const auto found = fIndex.find(removed.Get());
    if (found != fIndex.end() && found->second == index)
        fIndex.erase(found);
}

void UIDSequence::CopyFrom(const UIDSequence& from, UIDMap* map) {
    fUIDs.resize(from.fUIDs.size());
    for (size_t i = 0; i < fUIDs.size(); ++i)
        fUIDs[i] = CopyUID(from.fUIDs[i], map);
    Moved();
}

void UIDSequence::Xfer(IPMStream* stream) {
    XferUIDs(stream, fUIDs);
    if (stream->IsReading())
        Moved();
}
} // namespace host
