// Makes one panel of a selectable dialog: names the tab-panel view its panel is built from.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IPanelCreator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xFE010A}; // in the headless user interface's range

    // The number of the `tab-panel` view of the dialog's module that the panel is built from.
    virtual int32 GetPanelRsrcID() const = 0;
};
