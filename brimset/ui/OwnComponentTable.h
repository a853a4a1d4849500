// The copy-fit action component's table of the components it runs actions through: per component
// class, whether it made the object (or found one) and the object's UID.
#pragma once

#include "PMTypes.h"

#include <vector>

class IPMStream;

struct OwnComponentEntry {
    int32 componentClass = 0;
    bool created = false;
    uint32 uid = 0;
};

// int32 count, then per entry int32 class, bool created, UID (4 bytes). Reading replaces the table; a
// count below 0, or one the stream runs out before, reads as an empty table.
void XferOwnComponents(IPMStream* stream, std::vector<OwnComponentEntry>* table);
const OwnComponentEntry* FindOwnComponent(const std::vector<OwnComponentEntry>& table, int32 componentClass);
