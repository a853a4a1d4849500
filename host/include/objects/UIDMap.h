// Where the UIDs a stream moves go. A stream with a map passes every reference it moves (XferReference)
// through it: a copy of objects into new ones re-points the references among them, and a reader can see
// every reference it reads.
#pragma once

#include "UIDRef.h"

#include <map>

class UIDMap {
public:
    virtual ~UIDMap() = default;
    // The UID to move in place of `uid`, a valid UID: kInvalidUID is never a reference.
    virtual UID Translate(UID uid) = 0;
};

// A table of UIDs and their replacements; a UID it does not list moves unchanged.
class UIDTranslationMap : public UIDMap {
public:
    void Add(UID from, UID to) { fTable[from] = to; }
    UID Translate(UID uid) override {
        const auto found = fTable.find(uid);
        return found == fTable.end() ? uid : found->second;
    }

private:
    std::map<UID, UID> fTable;
};
