// What a story's characters own: a table at its anchor character (kTextChar_Table), an inline or
// anchored object at its object character (kTextChar_ObjectReplacement).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

#include <vector>

struct OwnedItemData {
    TextIndex at;
    UID uid;
    ClassID cls;
};

class IOwnedItemStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOWNEDITEMSTRAND;

    // Appends the items owned by characters of [start, start + length) to `items`, in text order.
    virtual void CollectOwnedItems(TextIndex start, int32 length,
                                   std::vector<OwnedItemData>* items) const = 0;
    // The item the character at `at` owns; kInvalidUID for none.
    virtual UID GetOwnedUID(TextIndex at) const = 0;
    virtual int32 CountOwnedItems() const = 0;
};
