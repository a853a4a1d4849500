// Makes a selectable dialog: its view, with the panels of its ordered panel creators in its tab panel.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

#include <vector>

class IDialog;

class IDialogCreator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xFE010B}; // in the headless user interface's range

    // A new, closed, modal dialog (counted) whose first tab panel holds one panel per panel creator, in
    // order, showing the first; null (reported) when the dialog, a creator or a panel view cannot be
    // made.
    virtual IDialog* CreateDialog() = 0;
    // The classes of the panel creators, in the order of their panels.
    virtual void GetOrderedPanelIDs(std::vector<ClassID>* panels) const = 0;
};
