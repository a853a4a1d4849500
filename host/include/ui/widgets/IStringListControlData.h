// The items of a drop-down list.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IStringListControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGLISTCONTROLDATA;
    static constexpr int32 kEnd = -2;

    virtual int32 Length() const = 0;
    // The item as stored (a translatable item is a string key); empty outside the list.
    virtual PMString GetString(int32 index) const = 0;
    // The first item whose shown (translated) text equals `text`, or -1.
    virtual int32 GetIndex(const PMString& text) const = 0;
    // An index outside 0..Length() appends. With `notify`, kListItemsChangedMessage on this protocol.
    virtual void AddString(const PMString& text, int32 index = kEnd, bool16 invalidate = kTrue,
                           bool16 notify = kTrue) = 0;
    virtual void RemoveString(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void Clear(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
};
