// Streaming the UIDs that layout objects keep of each other.
#pragma once

#include "IPMStream.h"
#include "PMTypes.h"
#include "UIDMap.h"
#include "UIDRef.h"

#include <boost/container/small_vector.hpp>

#include <unordered_map>
#include <vector>

namespace host {
// How deep the layout tree goes: a spread lies at depth 0, its spread layers at 1, their page items at 2
// and a group's members one deeper than the group; nothing lies at this depth or below. So a walk up
// the parents from any object reaches its spread within this many steps, and one that takes more has
// met a damaged chain.
constexpr int32 kMaxHierarchyDepth = 1000;

// Every UID a layout object keeps of another is a reference: it goes through the stream's UID map.
void XferUID(IPMStream* stream, UID& uid);
// A reference as a copy keeps it: through `map` (when given) as XferUID moves it.
inline UID CopyUID(UID uid, UIDMap* map) {
    return map && uid.IsValid() ? map->Translate(uid) : uid;
}
// An int32 count and the UIDs. A negative count ends the stream; a count the stream cannot satisfy
// reads what is there and ends it, never reserving more than it read.
void XferUIDs(IPMStream* stream, std::vector<UID>& uids);
// As XferUIDs, for any list with the vector's push_back.
template <class List> void XferUIDList(IPMStream* stream, List& uids) {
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

// An ordered list of UIDs, as the layout lists keep them. Looking a UID up costs little however long
// the list is: a list whose UIDs rise (as lists that are only appended to with new objects do: the
// spreads and stories of a merged document) is searched by halves; any other keeps the positions in an
// index, made again after a change that moves them.
class UIDSequence {
public:
    int32 Count() const { return static_cast<int32>(fUIDs.size()); }
    UID At(int32 index) const {
        return index >= 0 && index < Count() ? fUIDs[static_cast<size_t>(index)] : kInvalidUID;
    }
    // The first position of `uid`, or -1.
    int32 IndexOf(UID uid) const;
    // Where Insert puts a UID asked for at `position`: a position outside the list appends.
    int32 PositionFor(int32 position) const {
        return position < 0 || position > Count() ? Count() : position;
    }
    void Insert(UID uid, int32 position);
    // False when the UID is not in the list.
    bool Remove(UID uid);
    void RemoveAt(int32 index);
    void Xfer(IPMStream* stream);
    // The UIDs of `from`, each through `map` as Xfer would move them.
    void CopyFrom(const UIDSequence& from, UIDMap* map);

private:
    void Moved() { fIndexValid = false; }

    // Most lists hold one or two UIDs (a frame's content, a story's frame): they are kept in the
    // object, so a walk down the layout finds them without another look in memory, and searched in
    // place up to this many.
    static constexpr size_t kSearchedInPlace = 8;
    boost::container::small_vector<UID, 2> fUIDs;
    mutable std::unordered_map<uint32, int32> fIndex;
    mutable bool fIndexValid = true;
    // While the index is valid: the UIDs rise, and the index stays empty.
    mutable bool fRising = false;
};

// Changes of the UID list `list` of the implementation `owner`, each kept for undo as what it did
// rather than as a copy of the list: a list of thousands of spreads or items changed inside nested
// sequences costs what changed.
template <class Owner> void InsertUndoable(Owner* owner, UIDSequence Owner::*list, UID uid, int32 position) {
    UIDSequence& sequence = owner->*list;
    const int32 at = sequence.PositionFor(position);
    owner->template PreDirtyDelta<Owner>([list, at](Owner& self) { (self.*list).RemoveAt(at); },
                                         [list, uid, at](Owner& self) { (self.*list).Insert(uid, at); },
                                         sizeof(UID));
    sequence.Insert(uid, at);
}

// False, and nothing recorded, when the UID is not in the list.
template <class Owner> bool RemoveUndoable(Owner* owner, UIDSequence Owner::*list, UID uid) {
    UIDSequence& sequence = owner->*list;
    const int32 at = sequence.IndexOf(uid);
    if (at < 0)
        return false;
    owner->template PreDirtyDelta<Owner>([list, uid, at](Owner& self) { (self.*list).Insert(uid, at); },
                                         [list, at](Owner& self) { (self.*list).RemoveAt(at); }, sizeof(UID));
    sequence.RemoveAt(at);
    return true;
}
} // namespace host
