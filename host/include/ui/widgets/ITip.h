// The tip a widget shows while the mouse rests on it: a module puts a tip provider on the widget's boss.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

constexpr PMIID IID_ITIP{0xFE0151};

class ITip : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITIP;
    // The text, translated where it is a string key; empty shows no tip.
    virtual PMString GetTipText() = 0;
};
