// Host-internal side of text attributes: copying attribute bosses and streaming attribute lists.
#pragma once

#include "AttributeBossList.h"
#include "IPMStream.h"
#include "UIDMap.h"

#include <vector>

namespace host {
// A new boss of the class of `attribute` whose persistent implementations hold what the original's do
// (counted); null when the class cannot be made.
IPMUnknown* CopyAttributeBoss(const IPMUnknown* attribute);

class AttributeListStreams {
public:
    // An int32 count and the bosses as nested bosses (NestedBoss.h). Reading replaces the list only when
    // the stream read well; an implementation no loaded module reads is carried unchanged.
    static void Xfer(IPMStream* stream, AttributeBossList& list);
    // A list whose bosses are copies of those of `list` (CopyAttributeBoss): what a story keeps.
    static AttributeBossList Copy(const AttributeBossList& list);
    // Whether streaming the list through `map` would move every reference it holds unchanged, so that a
    // copy of it may share the bosses.
    static bool KeepsReferences(const AttributeBossList& list, UIDMap* map);
    // Every implementation's stream of the index-th boss, carried ones included, by implementation ID.
    static std::map<uint32, std::vector<uint8>> Streams(const AttributeBossList& list, int32 index);
};
} // namespace host
