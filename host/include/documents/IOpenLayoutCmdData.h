// The data of the open-layout-window command (kOpenLayoutWinCmdBoss): the command's item list holds
// the documents (each its database's root); each gets a new window in front, and the data keeps the
// window opened last. The command fails, opening nothing, for a reference that is no open document.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IWindow;

class IOpenLayoutCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOPENLAYOUTCMDDATA;

    // The opened window (counted), null before the command ran or when it failed.
    virtual IWindow* QueryOpenedWindow() const = 0;
    virtual void SetOpenedWindow(IWindow* window) = 0;
};
