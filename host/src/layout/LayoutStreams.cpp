#include "LayoutStreams.h"

#include <algorithm>

namespace host {
void XferUID(IPMStream* stream, UID& uid) {
    stream->XferReference(uid);
}

void XferUIDs(IPMStream* stream, std::vector<UID>& uids) {
    XferUIDList(stream, uids);
}

int32 UIDSequence::IndexOf(UID uid) const {
    if (fUIDs.size() <= kSearchedInPlace) {
        const auto found = std::find(fUIDs.begin(), fUIDs.end(), uid);
        return found == fUIDs.end() ? -1 : static_cast<int32>(found - fUIDs.begin());
    }
    if (!fIndexValid) {
        fIndex.clear();
        fRising = std::adjacent_find(fUIDs.begin(), fUIDs.end(),
                                     [](UID a, UID b) { return a.Get() >= b.Get(); }) == fUIDs.end();
        // From the back, so that the first position of a UID listed twice is the one kept.
        if (!fRising)
            for (size_t i = fUIDs.size(); i-- > 0;)
                fIndex[fUIDs[i].Get()] = static_cast<int32>(i);
        fIndexValid = true;
    }
    if (fRising) {
        const auto found = std::lower_bound(fUIDs.begin(), fUIDs.end(), uid,
                                            [](UID a, UID b) { return a.Get() < b.Get(); });
        return found == fUIDs.end() || *found != uid ? -1 : static_cast<int32>(found - fUIDs.begin());
    }
    const auto found = fIndex.find(uid.Get());
    return found == fIndex.end() ? -1 : found->second;
}

void UIDSequence::Insert(UID uid, int32 position) {
    position = PositionFor(position);
    // Appending moves nothing: the index stays good (a UID already listed keeps its first position),
    // and a list in rising order that is given a higher UID still is. A short list has none (it is
    // searched in place): one is made when the list has grown.
    const bool appended = position == Count() && fIndexValid;
    const bool stillRising = appended && fRising && (fUIDs.empty() || fUIDs.back().Get() < uid.Get());
    if (appended && !fRising && !fIndex.empty())
        fIndex.emplace(uid.Get(), position);
    else if (!stillRising)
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
    XferUIDList(stream, fUIDs);
    if (stream->IsReading())
        Moved();
}
} // namespace host
