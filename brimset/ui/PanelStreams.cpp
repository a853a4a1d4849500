/*
 * Moves detail levels, int32 pairs and component entries through a stream, with one function per
 * table serving both directions. Each first transfers a count taken from the table's size, which
 * reading overwrites, and then branches on IsWriting. The order of the Xfer calls is therefore the
 * stored layout, and both branches must keep it alike. Readers check IsGood after the values they
 * take and leave the table empty if an entry is cut short.
 */
#include "ui/PanelStreams.h"

#include "IPMStream.h"
#include "ui/OwnComponentTable.h"

namespace {
// Reads `count` int32 values one by one; false when the stream runs out first.
bool ReadInt32s(IPMStream* stream, int32 count, std::vector<int32>* values) {
    // Values read before a failure stay in the vector, so callers must discard it on false.
    for (int32 i = 0; i < count; ++i) {
        int32 value = 0;
        stream->XferInt32(value);
        if (!stream->IsGood())
            return false;
        values->push_back(value);
    }
    return true;
}
} // namespace

void XferDetailLevels(IPMStream* stream, DetailLevelState* state) {
    stream->XferInt16(state->current);
    int32 count = static_cast<int32>(state->levels.size());
    stream->XferInt32(count);
    if (stream->IsWriting()) {
        for (std::vector<int32>& level : state->levels) {
            int32 ids = static_cast<int32>(level.size());
            stream->XferInt32(ids);
            for (int32& id : level)
                stream->XferInt32(id);
        }
    } else {
        state->levels.clear();
        bool whole = stream->IsGood() && count >= 0;
        for (int32 i = 0; whole && i < count; ++i) {
            int32 ids = 0;
            stream->XferInt32(ids);
            std::vector<int32> level;
            whole = stream->IsGood() && ids >= 0 && ReadInt32s(stream, ids, &level);
            if (whole)
                state->levels.push_back(std::move(level));
        }
        // Damage empties the levels but keeps the `current` already read, and `second` keeps its
        // earlier value.
        if (!whole) {
            state->levels.clear();
            return;
        }
    }
    stream->XferInt16(state->second);
}

void XferInt32Pairs(IPMStream* stream, std::vector<std::pair<int32, int32>>* pairs) {
    int32 count = static_cast<int32>(pairs->size());
    stream->XferInt32(count);
    if (stream->IsWriting()) {
        for (auto& [first, second] : *pairs) {
            stream->XferInt32(first);
            stream->XferInt32(second);
        }
        return;
    }
    pairs->clear();
    if (!stream->IsGood() || count < 0)
        return;
    std::vector<int32> values;
    // The limit keeps 2 * count within int32: 0x3FFFFFFF doubles to 0x7FFFFFFE, while one more
    // would overflow.
    if (count > 0x3FFFFFFF || !ReadInt32s(stream, 2 * count, &values))
        return;
    // The flat values 5, 6, 7, 8 become (5, 6) and (7, 8).
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        pairs->emplace_back(values[i], values[i + 1]);
}

void XferOwnComponents(IPMStream* stream, std::vector<OwnComponentEntry>* table) {
    int32 count = static_cast<int32>(table->size());
    stream->XferInt32(count);
    if (stream->IsWriting()) {
        for (OwnComponentEntry& entry : *table) {
            stream->XferInt32(entry.componentClass);
            stream->XferBool(entry.created);
            stream->XferInt32(entry.uid);
        }
        return;
    }
    table->clear();
    // Entries collect here and are swapped in only once complete; a negative count skips the loop
    // and yields an empty table.
    std::vector<OwnComponentEntry> read;
    for (int32 i = 0; stream->IsGood() && i < count; ++i) {
        OwnComponentEntry entry;
        stream->XferInt32(entry.componentClass);
        stream->XferBool(entry.created);
        stream->XferInt32(entry.uid);
        if (!stream->IsGood())
            return;
        read.push_back(entry);
    }
    if (stream->IsGood())
        table->swap(read);
}

// The first match wins if a class occurs twice. The pointer refers into `table`, so changing the
// vector can invalidate it.
const OwnComponentEntry* FindOwnComponent(const std::vector<OwnComponentEntry>& table, int32 componentClass) {
    for (const OwnComponentEntry& entry : table)
        if (entry.componentClass == componentClass)
            return &entry;
    return nullptr;
}
