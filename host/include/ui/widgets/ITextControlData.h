// The text of a widget: an edit box's text, a static text, a button's or check box's title.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ITextControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCONTROLDATA;

    // A translatable text is a string key, translated where the user sees it. With `notify`, the
    // widget's subject sends kTextChangeStateMessage on this interface's protocol.
    virtual void SetString(const PMString& text, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual PMString GetString() const = 0;
};
