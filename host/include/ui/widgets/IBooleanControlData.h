// A button: pressing it is the change its observers hear about.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IBooleanControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLEANCONTROLDATA;

    // The button's subject sends kTrueStateMessage on this protocol. A dialog's OK and Cancel buttons
    // then run the dialog's OK or Cancel path.
    virtual void Press() = 0;
    virtual int32 CountPresses() const = 0;
};
